#include "support/hostile_scripts.h"

#include <string_view>

#include "cuec/movie_source.h"

namespace lirra {
namespace {

// A text of 2^n characters, made up of the given one.
std::string Doubled(std::string_view name, char unit, int n) {
  return "var " + std::string(name) + " = '" + unit + "'; for (var i = 0; i < " + std::to_string(n) +
         "; i++) " + std::string(name) + " += " + std::string(name) + ";";
}

const HostileScript kScripts[] = {
    {"LoadClipLoop",
     "var l = new MovieClipLoader(); createEmptyMovieClip('c', 1); while (true) l.loadClip('missing.lrm', "
     "c);"},
    {"LoadClipLoopBeforeVersion8",
     "#version 7\n var l = new MovieClipLoader(); createEmptyMovieClip('c', 1);"
     "while (true) l.loadClip('missing.lrm', c);"},
    {"LoadMovieLoop", "createEmptyMovieClip('c', 1); while (true) c.loadMovie('missing.lrm');"},
    {"LoadMovieIntoNewLevels", "var i = 0; while (true) loadMovie('missing.lrm', '_level' + (++i));", 3},
    {"SoundLoadLoop", "while (true) { var s = new Sound(); s.loadSound('missing.mp3', false); }", 3},
    {"LoadVariablesLoopBeforeVersion8",
     "#version 7\n var v = new LoadVars(); while (true) v.load('missing.txt');"},
    {"IntervalStorm", "function f() {} while (true) setInterval(f, 1);", 10},
    {"TimeoutStorm", "function f() {} while (true) setTimeout(f, 0);", 10},
    {"ManyTimersFiring",
     "var n = 0; function f() { n++; } for (var i = 0; i < 100000; i++) setInterval(f, 0);", 20},
    {"HugeArrayLengths",
     "var a = []; a.length = 4294967295;"
     "while (true) { a.reverse(); a.slice(); a.splice(1, 1); a.concat([1]); a.shift(); a.unshift(0); }"},
    {"LoopDoneInPlace",
     "function f() { var i = 0, o = {n: 0}; while (i !== -1) { i++; o.n = i & 1023; } } f();"},
    {"EndlessCompares",
     "var a = []; for (var i = 0; i < 1000; i++) a.push(i % 7);"
     "while (true) a.sort(function(x, y) { return x - y; });"},
    {"HugeArrayLengthJoined", "var a = []; a.length = 100000000; while (true) { a.join(); a.sort(); }"},
    {"LargeBodyReadTwice",
     "v = new LoadVars(); v.onData = function (t) { trace(t.length); }; v.load('data.txt');"
     "x = new XML(); x.onData = function (t) { trace(t.length); }; x.load('data.txt');",
     10, 100'000'000},
    {"FramesQueuedAgain", "while (true) { gotoAndStop(2); gotoAndStop(1); }\n#frame\n#frame"},
    {"StepsJustBelowMuchWork", Doubled("s", 'a', 15) + " s += s.substr(0, 27232); while (true) escape(s);"},
    {"LongDigits", Doubled("s", '1', 26) + " while (true) Number(s);"},
    {"DroppedLargeTexts", Doubled("s", 'a', 20) + " while (true) x = s.substr(1);"},
    {"LongPaths", "var s = 'a'; for (var i = 0; i < 20; i++) s += '.' + s; while (true) eval(s);"},
    {"GiantTexts", "var s = 'a'; while (true) s += s;"},
    {"KeptTexts", "var s = 'a'; var kept = []; while (true) { s += s; kept.push(s); }"},
    {"KeptElements", "var a = []; while (true) a.push(1);"},
    {"KeptMembers", "var o = {}; for (var i = 0; true; i++) o['m' + i] = i;"},
    {"KeptClips", "for (var i = 0; true; i++) createEmptyMovieClip('c' + i, i);"},
    {"EndlessRecursion", "function f(n) { return f(n + 1) + 1; } f(0); while (true) f(0);"},
    {"DeepNesting", "var a = []; for (var i = 0; i < 1000000; i++) a = [a]; while (true) String(a);"},
    {"DeepXml", "var s = ''; for (var i = 0; i < 200000; i++) s += '<a>'; while (true) new XML(s);"},
    {"LargeXml", "var s = '<a b=\"1\">t</a>'; for (var i = 0; i < 16; i++) s += s; while (true) new XML(s);"},
};

}  // namespace

std::span<const HostileScript> HostileScripts() { return kScripts; }

build::Bytes HostileMovie(const HostileScript& script, int timeoutSeconds) {
  const std::string source = "#limits 256 " + std::to_string(timeoutSeconds) + "\n" + script.source;
  return cue::CompileMovie({script.name, source}).Build();
}

}  // namespace lirra
