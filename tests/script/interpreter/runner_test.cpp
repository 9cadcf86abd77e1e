#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "movie_builder/movie.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/interpreter/calls/repeated_call.h"
#include "script/interpreter/nesting_scope.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

class PatientPlayer : public TestPlayer {
 public:
  bool ShowSlowScriptBox() override { return ++questions == 2; }

  int questions = 0;
};

TEST(Runner, AsksAboutAnEndlessLoopUntilItIsAborted) {
  PatientPlayer player;
  player.PlayScript("#frame\n for (;;) {}\n #frame\n trace('wrong');");
  player.limits.timeoutMs = 20;
  player.RunFrames(2);
  EXPECT_EQ(player.questions, 2);
  EXPECT_EQ(player.TakeTrace(), "");

  player.PlayScript("trace('a new movie runs');");
  EXPECT_EQ(player.TakeTrace(), "a new movie runs\n");
}

// From the script's first trace on, each look at the script clock finds a second gone. The time limit is
// counted from just before a 31-bit reading would wrap.
class WrappingClockPlayer : public TestPlayer {
 public:
  void WriteTrace(std::string_view line) override {
    TestPlayer::WriteTrace(line);
    ticking = true;
    RestartScriptTime();
  }
  int64_t ScriptClockMs() override {
    if (!ticking) return now;
    // Should the limit never trip, the loop is ended here rather than by the test's time-out.
    if (++readings > 1000) abortScripts = true;
    return now += 1000;
  }
  bool ShowSlowScriptBox() override {
    ++questions;
    return true;
  }

  bool ticking = false;
  int64_t now = INT32_MAX - 5000;
  int readings = 0;
  int questions = 0;
};

TEST(Runner, TheTimeLimitHoldsWhereAThirtyOneBitClockWouldWrap) {
  WrappingClockPlayer player;
  player.PlayScript("trace('start'); for (;;) {}");
  EXPECT_EQ(player.questions, 1);
  EXPECT_LT(player.readings, 100);
}

// Each of these steps deals with a little less than the amount that calls for a look at the clock, and the
// loop takes far fewer actions than the count between two looks: their work has to add up.
TEST(Runner, TheTimeLimitHoldsForStepsJustBelowMuchWork) {
  for (const char* step : {"escape(s)", "s.toUpperCase()", "s + 'b'", "__Substring(s, 2, 60000)"}) {
    WrappingClockPlayer player;
    player.PlayScript(
        "var s = 'a'; for (var i = 0; i < 15; i++) s += s; s += s.substr(0, 27232); trace(s.length);"
        "for (var i = 0; i < 2000; i++) " +
        std::string(step) + "; trace('done');");
    EXPECT_EQ(player.TakeTrace(), "60000\n") << step;
    EXPECT_EQ(player.questions, 1) << step;
  }
}

// Each field is a little work, but a body of millions of them is not.
TEST(Runner, TheTimeLimitHoldsForDecodingManyVariables) {
  WrappingClockPlayer player;
  player.PlayScript(
      "var s = 'a=1'; for (var i = 0; i < 21; i++) s += '&' + s; trace(s.length);"
      "new LoadVars().decode(s); trace('done');");
  EXPECT_EQ(player.TakeTrace(), "8388607\n");
  EXPECT_EQ(player.questions, 1);
}

TEST(Runner, NativeCodeCallsScripts) {
  TestPlayer player;
  player.PlayScript("function minus(a, b) { return a - b; } function fail() { throw 'oops'; }");
  ScriptObject& root = *player.rootMovie->scriptObject;
  const auto number = ScriptValue::FromSmallInt;

  player.PushValue(number(99));
  EXPECT_EQ(player.Invoke(root, "minus", {number(5), number(3)}), number(2));
  EXPECT_TRUE(player.InvokeHandler(root, "absent", {number(1)}).IsUndefined());
  EXPECT_EQ(player.TakeWarnings(), "");
  EXPECT_TRUE(player.Invoke(root, "fail").IsUndefined());
  EXPECT_EQ(player.TakeWarnings(), "Warning: Uncaught exception, oops\n");
  EXPECT_EQ(player.valueStack.Size(), 1u);
  EXPECT_TRUE(player.runFrames.IsEmpty());
}

// Native code calls a function value by a shorter way than any other call, and one that it calls over and
// over by a shorter way still; inside a run, the function's frame runs at once. Each case runs in fresh
// players, each way, outside a run and inside one, and must end the same.
TEST(Runner, AFunctionValueIsCalledAsAnyOtherCallWouldCallIt) {
  const struct {
    const char* function;
    std::vector<int> arguments;
    bool abortedBefore = false;
  } cases[] = {
      {"function (a, b) { return a - b; }", {5, 3}},
      {"function () {}", {1}},
      {"function () { return typeof this + arguments.length; }", {1, 2, 3}},
      {"function () { throw 'oops'; }", {}},
      {"function (n) { return n < 1 ? 0 : 1 + arguments.callee(n - 1); }", {50}},
      {"function (n) { return n < 1 ? 0 : 1 + arguments.callee(n - 1); }", {400}},
      {"function (a) { return [3, 1, 2].sort(function (x, y) { return a * (x - y); }).join(); }", {-1}},
      {"function () { trace('ran'); return 1; }", {}, true},
      {"function (n) { return [2, 1].sort(function () { return f(n + 1); }).join(); }", {0}},
      {"function (a) { try { throw a; } catch (e) { return e + 1; } }", {4}},
      {"function () { _root.q = function () { throw 'deep'; }; return [2, 1].sort(_root.q).join(); }", {}},
  };
  enum class Way { Repeated, Invoked, General };
  for (const auto& each : cases) {
    for (const bool inRun : {false, true}) {
      std::string outcomes[3];
      for (const Way way : {Way::Repeated, Way::Invoked, Way::General}) {
        TestPlayer player;
        player.PlayScript(std::string("f = ") + each.function + ";");
        ScriptObject& root = *player.rootMovie->scriptObject;
        const CallRequest request{.function = root.Get("f").AsObject(), .clip = root.GetTimeline()};
        std::vector<ScriptValue> arguments;
        for (const int argument : each.arguments) arguments.push_back(ScriptValue::FromSmallInt(argument));
        player.PushValue(ScriptValue::FromSmallInt(99));
        player.abortScripts = each.abortedBefore;
        ScriptValue result;
        {
          std::optional<NestingScope> run;
          if (inRun) run.emplace(player);
          if (way == Way::General) {
            for (size_t i = arguments.size(); i-- > 0;) player.PushValue(arguments[i]);
            result = player.CallFunctionAndRun(request, static_cast<int>(arguments.size()));
          } else if (way == Way::Invoked) {
            result = player.Invoke(request, arguments);
          } else {
            RepeatedCall call(player, request);
            result = call(arguments);
          }
        }
        outcomes[static_cast<int>(way)] =
            player.ValueToText(result) + " | " + player.TakeTrace() + player.TakeWarnings() + " | " +
            std::to_string(player.valueStack.Size()) + " " + std::to_string(player.abortScripts.load()) +
            " " + std::to_string(player.runFrames.Depth()) + " " + std::to_string(player.actionNesting) +
            " " + std::to_string(player.run.depth);
      }
      EXPECT_EQ(outcomes[0], outcomes[2]) << each.function << inRun;
      EXPECT_EQ(outcomes[1], outcomes[2]) << each.function << inRun;
    }
  }
}

// A call action that names no method calls the object itself, without "this", by a way of its own: each value,
// called and constructed so from a script, must end as the general call of the object without a name ends.
TEST(Runner, AnObjectCalledWithoutANameEndsAsTheGeneralCall) {
  const char* const values[] = {
      "function (a, b) { return typeof this + ' ' + (a - b); }",
      "function (a, b) { trace(typeof this + ' ' + arguments.length + ' ' + _target); this.sum = a + b; }",
      "function (a, b) { this.sum = a + b; return 'dropped'; }",
      "Math.max",
      "String",
      "{}",
      "_root",
  };
  for (const int version : {5, 8}) {
    for (const char* value : values) {
      for (const bool construct : {false, true}) {
        std::string outcomes[2];
        for (const bool general : {false, true}) {
          TestPlayer player;
          // `pass(f)` is no name, so each call action takes the object from the stack.
          player.PlayScript(std::string("v = ") + value +
                                ";"
                                "function pass(f) { return f; }"
                                "function callIt(f, a, b) { return pass(f)(a, b); }"
                                "function makeIt(f, a, b) { return new (pass(f))(a, b); }"
                                "function show(o, f) {"
                                "  return typeof o + ' ' + o + ' ' + o.sum + ' ' + (o.__proto__ == f.prototype); }",
                            version);
          ScriptObject& root = *player.rootMovie->scriptObject;
          const ScriptValue function = root.Get("v");
          const ScriptValue five = ScriptValue::FromSmallInt(5);
          const ScriptValue three = ScriptValue::FromSmallInt(3);
          player.PushValue(ScriptValue::FromSmallInt(99));
          ScriptValue result;
          if (general) {
            result = player.Invoke(CallRequest{.thisObject = player.ValueToObject(function),
                                               .name = player.names.empty,
                                               .clip = root.GetTimeline(),
                                               .construct = construct,
                                               .resolve = true},
                                   {five, three});
          } else {
            result = player.Invoke(root, construct ? "makeIt" : "callIt", {function, five, three});
          }
          const ScriptValue shown = player.Invoke(root, "show", {result, function});
          outcomes[general] = player.ValueToText(shown) + " | " + player.TakeTrace() + player.TakeWarnings() +
                              " | " + std::to_string(player.valueStack.Size());
        }
        EXPECT_EQ(outcomes[0], outcomes[1]) << value << " " << version << " " << construct;
      }
    }
  }
}

// Writes down, with each trace, whose rights were in force.
class ContextWatchingPlayer : public TestPlayer {
 public:
  void WriteTrace(std::string_view line) override {
    seen.push_back(currentContext);
    TestPlayer::WriteTrace(line);
  }

  std::vector<SecurityContext*> seen;
};

// A run that native code starts enters the context of the code it runs, whether that is already in force,
// or another one, or none, and leaves the caller's in force afterwards: for a call, and for each compare of
// a sort, a run inside a run.
TEST(Runner, CodeCalledFromNativeCodeRunsWithItsOwnRightsAndRestoresTheCaller) {
  ContextWatchingPlayer player;
  player.PlayScript(
      "f = function (n) { trace(n); return n; };"
      "g = function () { return [3, 1, 2].sort(function (a, b) { trace(a); return a - b; }).join(); };");
  ScriptObject& root = *player.rootMovie->scriptObject;
  SecurityContext* const movie = root.Domain();
  SecurityContext* const own = &player.security->PlayerContext();
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(movie, own);
  for (SecurityContext* caller : {movie, own, static_cast<SecurityContext*>(nullptr)}) {
    for (const char* name : {"f", "g"}) {
      SecurityContext* const saved = player.currentContext;
      // As a function value, and as a method of the root, which takes the general way.
      for (const bool method : {false, true}) {
        player.SetCurrentDomain(caller);
        player.seen.clear();
        if (method) {
          player.Invoke(root, name, {ScriptValue::FromSmallInt(7)});
        } else {
          player.Invoke(CallRequest{.function = root.Get(name).AsObject(), .clip = root.GetTimeline()},
                        {ScriptValue::FromSmallInt(7)});
        }
        EXPECT_EQ(player.currentContext, caller) << name << method;
        EXPECT_FALSE(player.seen.empty()) << name << method;
        for (SecurityContext* during : player.seen) EXPECT_EQ(during, movie) << name << method;
        player.TakeTrace();
      }
      player.SetCurrentDomain(saved);
    }
  }
}

TEST(Runner, ExceptionOfAListenerDoesNotReachTheNextScript) {
  TestPlayer player;
  player.PlayScript(
      "o = {}; o.toString = function () { throw 'oops'; }; list = [o];\n #frame\n trace('next');");
  {
    const NativeCallScope scope(player);
    const SecurityScope movie(player, player.rootMovie->scriptObject->Domain());
    player.Invoke(*player.rootMovie->scriptObject->Get("list").AsObject(), "join");
  }
  EXPECT_EQ(player.TakeWarnings(), "Warning: Uncaught exception, oops\n");
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "next\n");
}

TEST(Runner, FunctionOutlivesItsMovie) {
  TestPlayer player;
  build::Movie other;
  other.Script("_level0.kept = function (n) { return 'still ' + n; };");
  player.WriteFile("other.lrm", other);
  player.PlayScript("loadMovie('other.lrm', '_level1');");
  for (int i = 0; i < 500 && !player.rootMovie->scriptObject->GetOwn("kept"); ++i) player.RunFrames();
  player.UnloadLevel(1);
  player.gc.Collect();
  EXPECT_EQ(player.Invoke(*player.rootMovie->scriptObject, "kept", {ScriptValue::FromSmallInt(1)}).ToUtf8(),
            "still 1");
}

TEST(Runner, NamesClassesForTheDebugger) {
  TestPlayer player;
  player.PlayScript(
      "_global.shapes = {}; shapes.Circle = function () {}; function Local() {}"
      "circle = new shapes.Circle(); local = new Local(); plain = {}; list = [];");
  const auto className = [&](const char* name) {
    return player.DebugClassName(*player.rootMovie->scriptObject->Get(name).AsObject());
  };
  EXPECT_EQ(className("circle"), "shapes.Circle");
  EXPECT_EQ(className("local"), "Local");
  EXPECT_EQ(className("Local"), "Function");
  EXPECT_EQ(className("plain"), "Object");
  EXPECT_EQ(className("list"), "Array");
}

}  // namespace
}  // namespace lirra
