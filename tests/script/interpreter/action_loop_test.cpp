// Where nothing needs looking after between two actions, the loop runs them back to back, and some of them
// together as one step. Run one at a time instead, as a debugger has them, every program must come out the
// same: the same trace, the same result, and the same count of actions, wherever the count runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/objects/native_call.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

struct Program {
  const char* name;
  const char* script;                         // defines run()
  std::optional<int> version = std::nullopt;  // of the movie; the newest when not given
};

// Each walks the statements that the loop runs in place, and the values at their edges.
constexpr Program kPrograms[] = {
    {"IntegerSteps", R"(function run() {
       var sum = 0, down = 7;
       for (var i = -5; i < 40; i++) { sum = (sum + i * 3) % 101; down--; }
       return sum + "," + down + "," + (-7 % 3) + "," + (5 % 0) + "," + (i - 40);
     })"},
    {"ComparisonsAndBranches", R"(function run() {
       var n = 0, u, x = 0 / 0;
       for (var i = 0; i != 12; ++i) {
         if (!(i < 6)) n += 1;
         if (i > 8) n += 10;
         if (!!(i == 3)) n += 100;
         if (i === u) n += 1000;
         if (x < i) n += 10000;
         if (!(x < i)) n += 100000;
       }
       var t = [1 < 2, !(1 < 2), !!!(2 < 1), null === u, u == null, true === 1];
       return n + ":" + t;
     })"},
    {"Fractions", R"(function run() {
       var x = 0, sum = 0, y = 3;
       for (var i = 0; i < 30; i++) { x = x * 0.75 + 0.5; sum += x; y = y / 1.5 - 0.25; }
       var z = -0 * 1.5;
       return Math.floor(sum * 1000) + "," + y + "," + (1 / z) + "," + ("s" + 1.5) + "," + (1.5 / 0);
     })"},
    {"ZerosHugeNumbersAndNaN", R"(function run() {
       var x = 1.5, big = 1e300, n = 0 / 0, log = [];
       for (var i = 0; i < 8; i++) {
         x = x * 0 + 1.25 - 0 + x / 2;
         big = big * 1.5 / 1.5 + 1e290 * 0.5;
         log.push(x - -0, 1 / (x * -0), big * 10, n * 0.5, n == n, x === x, 1 / 0.0, -1 / -0);
       }
       return log.join(",") + "," + (big < 1e301) + "," + (n < 1.5) + "," + (0.1 * 3 > 0.3);
     })"},
    {"BitsOfThirtyTwo", R"(function run() {
       var x = 123456789, sum = 0;
       for (var i = 0; i < 25; i++) {
         x ^= x << 13;
         x ^= x >>> 17;
         x ^= x << 5;
         sum = (sum + (x & 1023)) % 1000003;
       }
       return sum + "," + x + "," + (-1 >>> 0) + "," + (1 << 33) + "," + (-8 >> 1) + "," + (2147483648 | 0);
     })"},
    {"TheEdgesOfSmallIntegers", R"(function run() {
       var big = 268435455, small = -268435456, steps = [];
       for (var i = 0; i < 3; i++) { steps.push(big++, small--, big * 65536 * 65536); }
       return steps.join(",");
     })"},
    {"PlainMembers", R"(function run() {
       var o = {a: 1, b: 2}, list = [5, 6, 7], sum = 0;
       for (var i = 0; i < 20; i++) { o.a = o.a + o.b; o.b = i; sum += list[i % 3]; }
       return o.a + "," + o.b + "," + sum;
     })"},
    // Loops whose turns run decoded once the countdown has run out inside them, left and entered in every
    // way, and values that the decoded steps leave to the handlers.
    {"WhileWithContinue", R"(function run() {
       var n = 0, k = 0;
       while (n < 90) { n += 3; if (n % 7 == 0) continue; k = k * 2 % 1000 + n; }
       return n + "," + k;
     })"},
    {"DoWhileAndShifts", R"(function run() {
       var n = 90, k = 1;
       do { n -= 5; k ^= n << 3; k = k >> 1; } while (n > -90);
       return n + "," + k;
     })"},
    {"ForWithBreak", R"(function run() {
       var k = 7;
       for (var i = 0; i < 1000; i++) { if (i * i > 1500) break; k = (k + i) % 977; }
       return i + "," + k;
     })"},
    {"NestedLoops", R"(function run() {
       var k = 1, log = [];
       for (var i = 0; i < 6; i++) {
         for (var j = 0; j < 12; j++) k = (k * 3 + j - i) % 1009;
         log.push(k);
       }
       return log.join(",");
     })"},
    {"BooleansAndNegations", R"(function run() {
       var t = 0, f = 0, b, c, d;
       for (var i = 0; i < 40; i++) {
         b = i % 3 == 0;
         if (!b) t++; else f--;
         b = !b;
         c = !(i < 20);
         d = !!(i > 30);
         if (c) f += 3;
         if (!!!d) t--;
       }
       return [t, f, b, c, d].join(",");
     })"},
    {"NumbersThatOutgrowTheirKind", R"(function run() {
       var big = 268435440, small = -268435440, x = 1, y = 0;
       for (var i = 0; i < 40; i++) { big++; small--; x = x * 3 - i; y = y + 0.5 * (i % 4); }
       return [big, small, x, y].join(",");
     })"},
    {"ZeroDivisors", R"(function run() {
       var s = 0, r = 0, c = 0, z;
       for (var i = 0; i < 40; i++) {
         r = (i - 30) % (i % 10);
         s = i / (i - 20);
         if (s < r) c++;
         z = i * -0 / 3;
       }
       return [s, r, c, 1 / z].join(",");
     })"},
    // NaN in a comparison, or a boolean compared with another, goes to the handler each turn, after which the
    // loop runs turns the plain way.
    {"NaNInALoop", R"(function run() {
       var nan = 0 / 0, c = 0, d = 0, b = false;
       for (var i = 0; i < 60; i++) {
         if (i < 30) d += i; else if (nan < i || i == 35) c--;
         if (i > 40 && b === (i % 2 == 0)) d--;
       }
       return c + "," + d;
     })"},
    // Long enough for the count to run out again inside turns that run decoded, wherever it started.
    {"ALoopPastTheTimeCheck", R"(function run() {
       var k = 0;
       for (var i = 0; i < 9000; i++) k = (k + i) % 1009;
       return k;
     })"},
    // The same decoded loop, entered again with values of other kinds in its registers.
    {"ConversionsOnLaterTurns", R"(function run() {
       var values = [3, "5", " 7 ", "x", "", undefined, null, true, {valueOf: function() { return 41; }}, 2.5,
                     1e300, -1e-300, 268435455, -2147483648], out = [];
       for (var k = 0; k < values.length; k++) {
         var x = values[k], y = 0, z = 0;
         for (var j = 0; j < 300; j++) { y = +x + y; z = (z ^ x) + (x >>> 1) % 7; }
         out.push(y + "/" + z);
       }
       return out.join(",");
     })"},
    // Values of other kinds on chosen turns, taken by steps that read their operands from registers and
    // literals and hold results back from the stack: each must put back what it held, at its own action.
    {"OtherValuesInTheMiddleOfATurn", R"(function run() {
       var calls = [], out = [];
       var odd = ["3", 1e300, undefined, 0 / 0, 2.5, -0, true, null, 268435455, -2147483648, "",
                  {valueOf: function() { calls.push(calls.length); return 6; }}];
       for (var k = 0; k < odd.length; k++) {
         var s = 1, t = 2, u = 3, w = 4, c = 0, v = odd[k];
         for (var j = 0; j < 40; j++) {
           var x = j == 17 ? v : j, y = j == 29 ? v : 3;
           s = (s + x) * 3 % 1000;
           t = t * y - x;
           u = (u | x) ^ (y << 2) >>> (x & 3);
           w = w / (y - 1.5) + x;
           if (x < y) c++;
           if (u == x) c--;
           c = c + (x > y ? 1 : 2) * y - -x;
         }
         out.push([s, t, u, w, c].join("/"));
       }
       return out.join(",") + ":" + calls.length;
     })"},
    // Registers written in the middle of an expression that still reads them, and steps of a register
    // whose value is used.
    {"RegistersWrittenInsideAStatement", R"(function run() {
       var a = 1, b = 2, c = 3, s = 0, k = 500;
       for (var i = 0; i < 60; i++) {
         a = (b + (b = a + i) * 2) % 1009;
         c = ((c = c + 1) + c * (a & 7)) % 1013;
         b = (a - (a = b) + b) % 1019;
         s = (s + i++ * 2 - --k) % 1021;
         s = s + (a < b ? a : b) - (c > 500 ? 1 : 0);
       }
       return [a, b, c, s, k, i].join(",");
     })"},
    // Numbers that leave the word, and come back, inside a decoded turn.
    {"NumbersOutsideTheWord", R"(function run() {
       var x = 1.5, y = 3, z = -0, n = 0;
       for (var i = 0; i < 50; i++) {
         x = x * 1e20;
         if (x > 1e200) x = x / 1e250;
         y = y * y % 1000003 + (y >>> 3);
         z = z * -1 - 0;
         n = n + (1 / z < 0 ? 1 : 0) + (x | 0) % 5;
       }
       return [x, y, 1 / z, n].join(",");
     })"},
    // Doubles in the word whose 32-bit integer is taken modulo 2^32, and the ends of that range.
    {"BitsOfLargeDoubles", R"(function run() {
       var values = [4294967296.5, -2147483648.5, 9007199254740994, 1e19, -9223372036854775808,
                     9223372036854775808, 9223372036854774784, 1.5e30, -3e38, 0.75, -0.5], out = [];
       for (var k = 0; k < values.length; k++) {
         var x = values[k], s = 0;
         for (var j = 0; j < 30; j++) s = (s ^ (x | j)) + ((x >>> 1) & 1023) - (x << 3 >> j);
         out.push(s);
       }
       return out.join(",");
     })"},
    // Members read from objects and names that the steps hold back, into registers, into the operands of the
    // next step, and as the object of another read or write; written from values held back, with others
    // waiting beneath.
    {"MembersOfHeldValues", R"(function run() {
       var list = [{x: 1, y: 2, n: null}, {x: 3.5, y: -0, n: null}, {x: "7", y: 1e300, n: null}];
       list[0].n = list[1]; list[1].n = list[2]; list[2].n = list[0];
       var p = list[0], s = 0, t = 0, names = ["x", "y", "n", 0];
       for (var i = 0; i < 90; i++) {
         var q = list[i % 3];
         q.y = q.x * 2 - q.y;
         s = (s + q.n.x) % 1009;
         p = p.n;
         p.n.x = p.x;
         t = t + (q.y > p.y ? 1 : 0) + (q[names[i % 4]] === p.n.n.n ? 2 : 0);
         list[i % 2].m = i - (q.n.n.m = i % 5);
       }
       return [s, t, p.x, list[0].y, list[1].y, 1 / list[2].y, list[0].m, list[2].m].join(",");
     })"},
    // Calculations that take the result of the one before at once, with operands of other kinds at either,
    // results between them that leave the word or are -0, and zero divisors.
    {"CalculationsThatFollowEachOther", R"(function run() {
       var odd = [2, "3", 1e300, undefined, 0 / 0, 2.5, -0, true, null, 268435455, -2147483648, "",
                  {valueOf: function() { return 6; }}, 1e-30, 0], out = [];
       for (var k = 0; k < odd.length; k++) {
         var v = odd[k], s = 1, t = 2, u = 3, w = 7, e = 0;
         for (var j = 0; j < 30; j++) {
           var x = j == 11 ? v : j + 0.5, y = j == 23 ? v : 3, n = j == 17 ? v : j;
           s = (s * 1.5 + x) / y - 0.25;
           t = (t * y + n) % 1009 + (n * 9 - t) % (j - 5) + (t - n) / (n - j);
           u = ((u << 3) ^ x) >>> (y & 7) | (n >> (u & 3)) - (268435455 + n + n);
           w = x * 1e30 * 1e30 / y + 1e-30 * x * 1e-30;
           e = e + 1 / (x * -0 - y * 0) + 1 / (n - j);
         }
         out.push([s, t, u, w, e].join("/"));
       }
       return out.join(",");
     })"},
    // Strict equality of every kind of value with every other, and the end test of a loop over names.
    {"StrictEqualityOfEveryKind", R"(function run() {
       var o = {}, names = [], n = 0, values = [undefined, null, true, false, 0, "", "a", 1.5, 0 / 0, {}, -0];
       for (var k = 0; k < 12; k++) o["k" + k] = k % 3 ? k : (k % 2 ? null : "s" + k);
       for (var r = 0; r < 4; r++) {
         for (var p in o) { n += o[p] === null ? 1 : (o[p] === undefined ? 100 : 0); names.push(p); }
       }
       for (var i = 0; i < 121; i++) {
         var a = values[i % 11], b = values[(i / 11) | 0];
         if (a === b) n += i;
         if (!(a === b)) n -= 1;
         if (a === null) n++;
         if (true === a) n += 1000;
       }
       return n + ":" + names.join(",");
     })"},
    {"TextInALoop", R"(function run() {
       var text = "", n = 0;
       for (var i = 0; i < 60; i++) { n = n + i; if (i > 24) text = text + i; }
       return text + n;
     })"},
    {"TryAndWithInsideALoop", R"(function run() {
       var log = "", o = {v: 1};
       for (var i = 0; i < 6; i++) {
         try { if (i % 2) throw i; log += "t"; } catch (e) { log += e; } finally { log += "f"; }
         with (o) { v = v + i; }
       }
       return log + o.v;
     })"},
    {"CallsInsideTryAndWith", R"(function id(x) { return x; }
     function boom(x) { if (x % 3 == 0) throw "b" + x; return x; }
     function guarded(x) { try { return boom(x); } finally { id(0); } }
     function run() {
       var log = "", o = {v: 1};
       for (var i = 0; i < 7; i++) {
         try { log += id(i) + boom(i); } catch (e) { log += e; } finally { log += id("f"); }
         with (o) { v = v + id(i); log += id(v); }
         try { log += guarded(i) + id("g"); } catch (e) { log += "c" + e; }
         log += id(i) * id(2);
       }
       try { boom(id(3)); } catch (e) { log += e; }
       return log + o.v;
     })"},
    // Frames that hand over to each other: calls nested in calls, constructors with and without a value of
    // their own, bodies that end without a return, throws that leave two frames, and calls from native code.
    {"CallsAndReturnsBetweenFrames", R"(function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
     function none(x) { x += 1; }
     function Point(x) { this.x = x; }
     function Boxed(x) { this.x = x; return {x: -x}; }
     Point.prototype.twice = function () { return this.x * 2; };
     function deep(n) { if (n == 0) throw "deep"; return deep(n - 1) + 1; }
     function later(n) { try { return n * 3; } finally { none(n); } }
     function run() {
       var log = fib(9) + "," + none(1) + "," + new Point(4).twice() + "," + new Boxed(5).x;
       for (var i = 0; i < 4; i++) {
         try { log += deep(i); } catch (e) { log += e + i; }
         log += later(fib(i)) + typeof none(later(i));
       }
       var a = [3, 1, 2];
       a.sort(function (p, q) { return fib(p) - fib(q); });
       return log + a;
     })"},
};

struct Outcome {
  std::string result;
  uint16_t countdown;
  // The looks at the clock, one when the run starts and one each time the count runs out.
  int timeChecks;

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << outcome.result << " with " << outcome.countdown << " left after " << outcome.timeChecks
             << " time checks";
}

// Runs run() from a chosen count of actions before the time check.
class ProgramPlayer : public TestPlayer {
 public:
  ProgramPlayer(const Program& program, bool oneAtATime) {
    run.oneActionAtATime = oneAtATime;
    PlayScript(program.script, program.version);
  }

  Outcome Run(uint16_t countdown) {
    run.actionsUntilTimeCheck = countdown;
    timeChecks_ = 0;
    const ScriptValue result = Invoke(*rootMovie->scriptObject, "run");
    return {ValueToText(result), run.actionsUntilTimeCheck, timeChecks_};
  }

  int64_t ScriptClockMs() override {
    ++timeChecks_;
    return TestPlayer::ScriptClockMs();
  }

 private:
  int timeChecks_ = 0;
};

TEST(ActionLoop, BackToBackComesOutAsOneAtATime) {
  std::vector<uint16_t> countdowns = {0, 65535};
  for (uint16_t n = 1; n <= 80; ++n) countdowns.push_back(n);
  for (const Program& program : kPrograms) {
    ProgramPlayer backToBack(program, false);
    ProgramPlayer oneAtATime(program, true);
    for (const uint16_t countdown : countdowns) {
      EXPECT_EQ(backToBack.Run(countdown), oneAtATime.Run(countdown))
          << program.name << " from " << countdown;
    }
  }
}

// A loop that reads and writes members by name, long enough to be decoded wherever the count starts, each of
// whose member steps remembers where it found its member. Every fifth turn reads a getter, which the decoded
// turn leaves to the handlers, and the getter changes the objects in a way that should make a remembered
// place wrong; the turns after it run decoded again.
struct MemberChange {
  const char* name;
  const char* setup;   // after `var q = {a: 1, b: 2, c: 3}`
  const char* turn;    // the rest of one turn
  const char* change;  // made by the getter, with q and its count of calls i at hand
  std::optional<int> version = std::nullopt;
};

constexpr const char* kPlainTurn = "q.b = q.b % 50 + 1; q.c = (q.c + q.b) % 1009;";

constexpr MemberChange kMemberChanges[] = {
    {"DeletedAndMadeAgain", "", kPlainTurn, "if (i == 20) delete q.b; if (i == 40) q.b = 5;"},
    {"MovedWhenHolesClose", "", kPlainTurn,
     "if (i % 20 == 0) { delete q[i == 0 ? 'a' : 'm' + (i - 20)]; q['m' + i] = i; q['n' + i] = i; }"},
    {"MadeAnAccessor", "", kPlainTurn,
     "if (i == 20) q.addProperty('c', function () { return 7; }, function (v) { this.d = v; });"},
    {"Watched", "", kPlainTurn, "if (i == 20) q.watch('c', function (n, old, v) { return v + 1000; });"},
    {"WatchedWhileOnlyWritten", "", "q.c = j % 7; q.b = q.b % 50 + 1;",
     "if (i == 20) q.watch('c', function (n, old, v) { return v + 1000; });"},
    {"Unwatched", "q.watch('b', function (n, old, v) { return v * 2 % 1009; });", kPlainTurn,
     "if (i == 30) q.unwatch('b');"},
    {"MadeReadOnly", "", kPlainTurn,
     "if (i == 20) QSSetPropFlags(q, 'c', 4); if (i == 40) QSSetPropFlags(q, 'c', 0, 4);"},
    {"HiddenFromOlderContent", "", kPlainTurn, "if (i == 20) QSSetPropFlags(q, 'b', 0x1000);", 7},
    {"ReadThroughPrototypes",
     "var mid = {}, base = {b: 3, c: 4}; mid.__proto__ = base; q = {}; q.__proto__ = mid;",
     "s = (s + q.b + q.c) % 1009;",
     "if (i == 10) mid.b = 50; if (i == 20) q.c = 9; if (i == 30) q.__proto__ = {b: 100, c: 200}; "
     "if (i == 40) delete q.c; if (i == 50) q.__proto__ = mid; if (i == 60) mid.__proto__ = null;"},
    {"OwnMemberShadowsThePrototype", "q.__proto__ = {d: 8}; delete q.b;",
     "q.d = q.d % 40 + 3; q.c = (q.c + q.d) % 1009;",
     "if (i == 20) delete q.d; if (i == 40) q.__proto__.d = 1; if (i == 60) q.__proto__ = {};"},
    {"ObjectsOfDifferentLayouts",
     "var list = [{b: 1, c: 2}, {c: 5, b: 6}, {x: 0, y: 0, c: 1, b: 2}, q, {c: 7}, {b: 8}];",
     "var o = list[j % 6]; o.b = o.b % 50 + 1; o.c = (o.c + o.b) % 1009; s = (s + o.c) % 1009;",
     "if (i == 20) q.x = 1; if (i == 40) delete q.a;"},
    {"ValuesOfEveryKind", "", "q.b = q.c; q.c = q.a; s = q.b;",
     "q.a = [1.5, 'text', null, undefined, true, {}, 1e300, -0, 1 / 3][i % 9];"},
    // Writes that are more than a store, made on only some turns so that the others go on decoded.
    {"NamesThatMeanMore", "q.__proto__ = null; q.onEnterFrame = 0; q.__resolve = 0;",
     "if (j % 5 == 2) q.__proto__ = q.b; if (j % 5 == 3) q.onEnterFrame = q.c; if (j % 5 == 4) q.__resolve = "
     "q.c;",
     "q.b = i % 2 ? null : {d: i}; q.c = i % 3 ? i : 'r';"},
    {"AnArray", "q = [1, 2, 3]; q.b = 0;", "q.b = q.length; q[1] = q[0]; q.c = q[2];",
     "q.push(i); if (i == 30) q.length = 1; if (i == 40) q.c = 5;"},
    // Members beside elements kept without slots, which finding the members must leave as they are.
    {"AnArrayOfBareElements", "q = []; for (var k = 0; k < 5; k++) q.push(k); q.b = 2; q.c = 3;", kPlainTurn,
     "q.push(i); if (i == 30) q.length = 2;"},
    {"CaseInOlderContent", "", "q.b = q.b % 50 + 1; q.c = (q.c + q.B) % 1009;",
     "if (i == 20) { delete q.b; q.B = 40; } if (i == 40) q.b = 3;", 6},
    {"CaseInNewerContent", "", "q.b = q.b % 50 + 1; q.c = (q.c + q.B) % 1009;",
     "if (i == 20) { delete q.b; q.B = 40; } if (i == 40) q.b = 3;"},
};

TEST(ActionLoop, RememberedMembersComeOutAsOneAtATime) {
  for (const MemberChange& change : kMemberChanges) {
    // The getter lives outside run(), whose variables then stay in registers, as the decoded steps need.
    const std::string script =
        std::string(
            "function hookValue() {\n  var q = this.q, i = this.i++;\n"
            "  if (i % 10 == 0) this.log.push(i + ':' + q.a + ':' + q.b + ':' + q.c + ':' + q.d + ':' + "
            "q.B);\n  ") +
        change.change +
        "\n  return 1;\n}\n"
        "function run() {\n  var q = {a: 1, b: 2, c: 3}, s = 0, log = [];\n  " +
        change.setup +
        "\n  var hook = {q: q, i: 0, log: log};\n  hook.addProperty('v', hookValue, null);\n"
        "  var hooks = [hook, {v: 2}, {v: 3}, {v: 4}, {v: 5}];\n"
        "  for (var j = 0; j < 3000; j++) {\n    s = (s + hooks[j % 5].v) % 1009;\n    " +
        change.turn + "\n  }\n  return log.join(',') + ';' + s;\n}";
    const Program program{change.name, script.c_str(), change.version};
    ProgramPlayer backToBack(program, false);
    ProgramPlayer oneAtATime(program, true);
    for (const uint16_t countdown : {1, 30, 65535}) {
      EXPECT_EQ(backToBack.Run(countdown), oneAtATime.Run(countdown)) << change.name << " from " << countdown;
    }
  }
}

// The loop goes on after a call as it left off when nothing has ended meanwhile. Here the callee turns running
// one at a time on and off, as a debugger does that connects or leaves during a call: each try block and scope
// must still end where it ends, so that the throws after them are not caught by a block already left.
TEST(ActionLoop, CodeResumedAfterACallThatChangedHowActionsRunStillEndsItsBlocks) {
  constexpr const char* kScript = R"(function f(on) { setOneAtATime(on); return "1"; }
    function afterTry(first) {
      var log = f(first);
      try { log += f(!first); } catch (e) { return "wrong" + e; }
      throw log;
    }
    function afterWith(first) {
      var o = {v: 1}, log = f(first);
      with (o) { log += f(!first); }
      return log + typeof v;
    }
    function afterFinally(first) {
      var log = f(first);
      try { log += f(!first); } finally { log += "f"; }
      throw log;
    }
    function run(first) {
      var log = "";
      try { afterTry(first); } catch (e) { log += "a" + e; }
      log += afterWith(first);
      try { afterFinally(first); } catch (e) { log += "b" + e; }
      return log;
    })";
  for (const bool alwaysOneAtATime : {false, true}) {
    for (const bool first : {false, true}) {
      ProgramPlayer player({"Toggles", kScript}, alwaysOneAtATime);
      // The method index tells whether the player is to run one action at a time throughout.
      const auto setOneAtATime = [](NativeCall& call) {
        call.player.run.oneActionAtATime = call.methodIndex != 0 || call.player.ValueToBoolean(call.args[0]);
      };
      {
        const SecurityScope scope(player, player.rootMovie->Context());
        player.rootMovie->scriptObject->Set("setOneAtATime",
                                            player.NewNativeFunction(setOneAtATime, alwaysOneAtATime));
      }
      const ScriptValue result =
          player.Invoke(*player.rootMovie->scriptObject, "run", {ScriptValue::FromBool(first)});
      EXPECT_EQ(player.ValueToText(result), "a1111undefinedb11f") << alwaysOneAtATime << first;
    }
  }
}

// The frame switch that the loop does itself, on a call and on a return, must leave the switch to the
// interpreter whenever one of the states that stop it holds, however the state came about.
TEST(ActionLoop, EachStateThatStopsTheFrameSwitchIsAskedByIt) {
  struct State {
    const char* name;
    void (*set)(ScriptRunState&);
    bool stopsNestedRuns;
  };
  const State kStates[] = {
      {"exception", [](ScriptRunState& run) { run.exception = ExceptionState::Throwing; }, true},
      {"returning", [](ScriptRunState& run) { run.exception = ExceptionState::Returning; }, true},
      {"one at a time", [](ScriptRunState& run) { run.oneActionAtATime = true; }, true},
      {"debugger", [](ScriptRunState& run) { run.debuggerActive = true; }, true},
      {"decoded loop", [](ScriptRunState& run) { run.takingUpLoop = true; }, false},
  };
  for (const State& state : kStates) {
    ScriptRunState run;
    EXPECT_TRUE(run.IsQuiet() && run.IsQuietButForLoop());
    state.set(run);
    EXPECT_FALSE(run.IsQuiet()) << state.name;
    EXPECT_EQ(run.IsQuietButForLoop(), !state.stopsNestedRuns) << state.name;
  }
}

// Run one action at a time, a function's frame runs in empty windows, so a call or a return that the loop
// went on with itself would show in the window that the frame was left running in.
TEST(ActionLoop, CallsAndReturnsMadeAfterOneAtATimeIsTurnedOnRunOneAtATime) {
  constexpr const char* kScript = R"(function callee() { return windowOf(); }
    function turnsOn() { setOneAtATime(true); return 0; }
    function run() {
      var log = callee();
      setOneAtATime(true);
      log += "," + callee();
      setOneAtATime(false);
      log += "," + callee();
      turnsOn();
      log += "," + windowOf();
      setOneAtATime(false);
      return log;
    })";
  ProgramPlayer player({"Windows", kScript}, false);
  const auto setOneAtATime = [](NativeCall& call) {
    call.player.run.oneActionAtATime = call.player.ValueToBoolean(call.args[0]);
  };
  // The window of the frame that calls it, as a number of bytes.
  const auto windowOf = [](NativeCall& call) {
    const CodeRange window = call.player.runFrames.Top()->resumeWindow;
    call.Return(window.end - window.start);
  };
  {
    const SecurityScope scope(player, player.rootMovie->Context());
    player.rootMovie->scriptObject->Set("setOneAtATime", player.NewNativeFunction(setOneAtATime, 0));
    player.rootMovie->scriptObject->Set("windowOf", player.NewNativeFunction(windowOf, 0));
  }
  const std::string log = player.ValueToText(player.Invoke(*player.rootMovie->scriptObject, "run"));
  ASSERT_EQ(std::count(log.begin(), log.end(), ','), 3) << log;
  const auto field = [&log](int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) start = log.find(',', start) + 1;
    return std::stoi(log.substr(start, log.find(',', start) - start));
  };
  // Quiet, the callee runs in a window of its whole code; after the call that turned the mode on, in none,
  // and the caller too, once the callee that turned it on has returned.
  EXPECT_GT(field(0), 0) << log;
  EXPECT_EQ(field(1), 0) << log;
  EXPECT_GT(field(2), 0) << log;
  EXPECT_EQ(field(3), 0) << log;
}

}  // namespace
}  // namespace lirra
