#include <gmock/gmock.h>

#include "debugger/debugger_client.h"
#include "debugger/wire_numbers.h"

namespace lirra {
namespace {

constexpr char kNestedCalls[] = R"(function inner(a, b) {
  var sum = a + b;
  return sum;
}
function outer(n) {
  var twice = inner(n, n);
  return twice;
}
x = outer(2);
trace(x);
trace('end');)";

TEST(DebugStepping, StepsReachTheRightLines) {
  const std::vector<std::pair<uint32_t, const char*>> walks[] = {
      {{In::StepOver, "10 step"}, {In::StepOver, "11 step"}},
      {{In::StepInto, "6 step"},
       {In::StepInto, "2 step"},
       {In::StepOver, "3 step"},
       {In::StepOver, "7 step"}},
      {{In::StepInto, "6 step"},
       {In::StepInto, "2 step"},
       {In::StepOut, "7 step"},
       {In::StepOut, "10 step"},
       {In::StepOut, "11 step"}},
      {{In::StepInto, "6 step"}, {In::StepOver, "7 step"}}};
  for (const auto& walk : walks) {
    DebuggedPlayer player;
    player.Attach(kNestedCalls);
    BreakAtLine(player, 9);
    EXPECT_EQ(StopAfter(player, In::Continue), "9 breakpoint");
    for (const auto& [step, stop] : walk) EXPECT_EQ(StopAfter(player, step), stop);
    EXPECT_EQ(player.Heard(Out::Continued).size(), walk.size() + 1);
    player.Ask(In::Continue, {}, Out::FrameDone);
    EXPECT_EQ(player.TakeTrace(), "4\nend\n");
  }
}

TEST(DebugStepping, FinishTakesUpTheStepThatABreakpointInterrupted) {
  DebuggedPlayer player;
  player.Attach(kNestedCalls);
  BreakAtLine(player, 9);
  BreakAtLine(player, 2);
  StopAfter(player, In::Continue);
  EXPECT_EQ(StopAfter(player, In::StepOver), "2 breakpoint");
  EXPECT_EQ(StopAfter(player, In::Finish), "10 step");
}

TEST(DebugStepping, BreakpointsAreRefusedAndCleared) {
  DebuggedPlayer player;
  player.Attach(kNestedCalls);
  player.Send(In::SetBreakpoint, Wire().U32(0).U32(AtLine(50)));
  TurnOn(player, "notify_on_failure");
  EXPECT_EQ(player.Heard(Out::BreakpointsSet).size(), 1u);
  EXPECT_EQ(player.Ask(In::SetBreakpoint, Wire().U32(0).U32(AtLine(50)), Out::BreakpointsSet), Wire().U32(0));
  for (const int line : {2, 7, 10}) BreakAtLine(player, line);
  player.Send(In::ClearBreakpoint, Wire().U32(0).U32(AtLine(2)));
  EXPECT_EQ(StopAfter(player, In::Continue), "7 breakpoint");
  player.Send(In::ClearAllBreakpoints);
  player.Ask(In::Continue, {}, Out::FrameDone);
  EXPECT_EQ(player.TakeTrace(), "4\nend\n");
}

TEST(DebugStepping, AStopDescribesItsCalls) {
  DebuggedPlayer player;
  player.Attach(R"(function Shape() {}
Shape.move = function (dx, dy) {
  debugger;
  trace(dx);
};
function start() { Shape.move(1, 2); }
start();)");
  const std::string stop = player.Ask(In::Continue, {}, Out::BreakAt);
  const std::string stack = player.Await(Out::CallStack);
  const uint32_t shape = IdIn(player, "Shape"), root = RootId(player);
  EXPECT_EQ(stop, Wire().U32(AtLine(4)).U32(shape).Text("Shape::move(dx, dy)\nstart()\n"));
  EXPECT_EQ(stack, Wire()
                       .U32(AtLine(4))
                       .U32(3)
                       .U32(AtLine(4))
                       .U32(shape)
                       .Text("Shape::move(dx, dy)")
                       .U32(AtLine(6))
                       .U32(root)
                       .Text("start()")
                       .U32(AtLine(7))
                       .U32(root)
                       .Text(""));
  const std::string state = player.Ask(In::GetBreakState, {}, Out::BreakState);
  const uint32_t offset = player.runFrames.Top()->position;
  EXPECT_EQ(state.substr(0, 12), Wire().U16(6).U16(0).U32(-1).U32(offset));
  EXPECT_GT(U32At(state, 12), offset);
}

TEST(DebugStepping, SuspendStopsTheNextScript) {
  DebuggedPlayer player;
  player.Attach("onEnterFrame = function () {\n  n++;\n};");
  player.Ask(In::Continue, {}, Out::FrameDone);
  EXPECT_EQ(player.Ask(In::GetBreakState, {}, Out::BreakState),
            Wire().U16(0).U16(-1).U32(-1).U32(-1).U32(-1));
  player.Send(In::Suspend);
  EXPECT_EQ(StopAfter(player, In::FrameAck), "2 request");
}

TEST(DebugStepping, FaultsAreReportedAndStopAtTheirLine) {
  const struct {
    const char* fault;
    uint32_t type;
    std::string payload;
  } cases[] = {{"__SetTargetByName('/nowhere');", 6,
                Wire().Text("Target not found: Target=\"/nowhere\" Base=\"_level0\"")},
               {"function f() { f(); } f();", 7, ""},
               {"with (undefined) x = 2;", 8, ""},
               {"a = {}; b = {__proto__: a}; a.__proto__ = b; x = a.missing;", 9, ""},
               {"try { throw 1; } catch (e) {}", 36, Wire().U32(0).Text("")},
               {"for (;;) {}", 39, ""},
               {"missing();", 44, Wire().Text("Warning: 'missing' is not a function")}};
  for (const auto& [fault, type, payload] : cases) {
    SCOPED_TRACE(fault);
    DebuggedPlayer player;
    player.Attach(std::string("x = 1;\nx++; ") + fault + "\nx = 3;");
    TurnOn(player, "break_on_fault");
    if (type == Out::ConsoleError) TurnOn(player, "console_errors");
    BreakAtLine(player, 1);
    StopAfter(player, In::Continue);
    if (type == Out::ScriptStuck) player.limits.timeoutMs = 1;
    EXPECT_EQ(StopAfter(player, In::Continue), "2 fault");
    EXPECT_THAT(player.Heard(type), testing::ElementsAre(payload));
  }
}

TEST(DebugStepping, WarningsNeedTheirOptionAndUncaughtExceptionsAreTraced) {
  DebuggedPlayer player;
  player.Attach("missing(); throw 'up';");
  EXPECT_EQ(player.Ask(In::Continue, {}, Out::Trace), Wire().Text("up"));
  player.debugger->SendNotice(DebugNotice::LoadFailure, nullptr, "http://host.invalid/");
  EXPECT_EQ(player.Await(Out::LoadFailed), Wire().Text("http://host.invalid/"));
  EXPECT_THAT(player.Heard(Out::ConsoleError), testing::IsEmpty());
  EXPECT_THAT(player.Heard(Out::BreakAt), testing::IsEmpty());
}

TEST(DebugStepping, WatchesStopAtTheLineAfterTheAccess) {
  DebuggedPlayer player;
  player.Attach(R"(v = 1; w = 1;
debugger;
x = v;
v = 2;
x = w;
delete v;
v = 3;
x = 0;
v = 4; x = w;
debugger;
x = 0;)");
  StopAfter(player, In::Continue);
  const uint32_t root = RootId(player);
  const auto watch = [&](const char* name, int access) {
    return player.Ask(In::SetWatch, Wire().U16(root).Text(name).U16(access).U16(7), Out::Watch);
  };
  EXPECT_EQ(watch("v", 2), Wire().U16(1).U32(0).U16(2).U16(7).U16(root).Text("v"));
  EXPECT_EQ(watch("none", 2), Wire().U16(0).U32(0).U16(2).U16(7).U16(root).Text("none"));
  watch("w", 1);
  EXPECT_EQ(StopAfter(player, In::Continue), "5 watch");
  EXPECT_EQ(StopAfter(player, In::Continue), "6 watch");
  EXPECT_EQ(StopAfter(player, In::Continue), "8 watch");
  EXPECT_EQ(player.Ask(In::ClearWatch, Wire().U16(root).Text("v"), Out::Watch),
            Wire().U16(1).U16(2).U16(7).U32(0).U16(root).Text("v"));
  watch("w", 0);
  EXPECT_EQ(StopAfter(player, In::Continue), "11 script");
}

// A watch passes to a member of that name made later, so each new member's prototypes are searched: not for
// ever on a circle of them.
TEST(DebugStepping, AWatchedNameOnACircleOfPrototypesEndsTheSearch) {
  DebuggedPlayer player;
  player.Attach("v = 0;\ndebugger;\na = {}; a.__proto__ = {__proto__: a}; a.v = 1;\nx = 0;");
  StopAfter(player, In::Continue);
  player.Ask(In::SetWatch, Wire().U16(RootId(player)).Text("v").U16(2).U16(1), Out::Watch);
  EXPECT_EQ(player.Ask(In::Continue, {}, Out::FrameDone), "");
}

}  // namespace
}  // namespace lirra
