#include "debugger/debug_worker.h"

#include <gtest/gtest.h>

#include <thread>

#include "debugger/debugger_client.h"
#include "debugger/wire_numbers.h"
#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "player/printing/print_request.h"
#include "script/objects/native_call.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// Notes on which thread things happen. Its scripts can call probe(), which runs `probe`.
class ThreadPlayer : public DebuggedPlayer {
 public:
  explicit ThreadPlayer(const std::string& source) {
    Attach(source);
    const auto callProbe = [](NativeCall& call) { static_cast<ThreadPlayer&>(call.player).probe(); };
    const SecurityScope scope(*this, rootMovie->Context());
    rootMovie->scriptObject->Set("probe", NewNativeFunction(callProbe, 0));
  }

  bool Note(const std::string& event) {
    events += event + (std::this_thread::get_id() == window_ ? "@window " : "@worker ");
    return true;
  }
  bool ShowSlowScriptBox() override { return Note("slow"); }
  bool ShowPrintDialog(PrintRequest&) override { return Note("print"); }
  SecurityAnswer ShowSecurityDialog(const SecurityQuestion& question) override {
    Note(question.target);
    return SecurityAnswer::Dismissed;
  }

  std::function<void()> probe;
  std::string events;

 private:
  const std::thread::id window_ = std::this_thread::get_id();
};

TEST(DebugWorker, RunsScriptsAndLeavesQuestionsToTheWindowThread) {
  ThreadPlayer player("probe(); for (;;) {}");
  player.probe = [&] {
    player.Note("script");
    player.CallOnWindowThread([&] { player.Note("host"); });
    player.RequestSecurityDialog({"movie", "security"});
    PrintRequest request;
    EXPECT_TRUE(player.RequestPrintDialog(request));
    player.limits.timeoutMs = 1;
  };
  player.Send(In::Continue);
  ASSERT_TRUE(player.RunUntil([&] { return player.workerQuestions.security.load(); }));
  // That is no answer to the question.
  player.ReleaseDebugWait();
  EXPECT_TRUE(player.debugWorker->IsBusy());
  player.Await(Out::ScriptStuck);
  EXPECT_EQ(player.events, "script@worker host@window security@window print@window slow@window ");
  EXPECT_TRUE(player.abortScripts);
}

TEST(DebugWorker, TheWindowRepaintsWhileAScriptIsStoppedAndTheWaitIsNotTheScripts) {
  DebuggedPlayer player;
  player.Attach(R"(beginFill(0xFF0000); lineTo(50, 0); lineTo(50, 50); lineTo(0, 50); endFill();
debugger;
for (i = 0; i < 30000; i++) {}
trace('done');)");
  player.Ask(In::SetSquelch, Wire().U32(1), Out::Squelch);
  EXPECT_EQ(player.Pixel(10, 10), 0xFFFFFFu);
  StopAfter(player, In::Continue);
  EXPECT_EQ(player.Pixel(10, 10), 0xFF0000u);
  player.limits.timedSince -= 3600 * 1000;
  player.debugger->Continue();
  player.ReleaseDebugWait();
  EXPECT_EQ(player.TakeTrace(), "done\n");
}

TEST(DebugWorker, ACollectionOnEitherThreadKeepsWhatTheOtherHolds) {
  ThreadPlayer player("function run() { probe(); }");
  player.Ask(In::Continue, {}, Out::FrameDone);
  const auto survives = [&](const std::function<void()>& elsewhere) {
    ScriptObject* volatile held = player.NewObject();
    const WeakPtr<ScriptObject> weak(held);
    elsewhere();
    return weak.Get() == held;
  };
  const auto run = [&] { player.Invoke(*player.rootMovie->scriptObject, "run"); };
  player.probe = [&] {
    player.gc.Collect();
    if (survives([&] { player.CallOnWindowThread([&] { player.gc.Collect(); }); })) player.Note("kept");
  };
  EXPECT_TRUE(survives(run));
  EXPECT_EQ(player.events, "kept@worker ");
}

TEST(DebugWorker, AScriptStoppedUnderANativeCallerKeepsItsOperandsFramesAndRights) {
  DebuggedPlayer player;
  player.Attach(R"(function pause() {
  debugger;
  return _global.Math.abs(-3);
}
Key.addListener({onKeyDown: function () { trace('sum ' + (4 + pause())); }});
Key.addListener({onKeyDown: function () { trace('second'); }});)");
  player.Ask(In::Continue, {}, Out::FrameDone);
  {
    const NativeCallScope scope(player);
    player.SendSystemEvent("Key", "onKeyDown");
  }
  player.Await(Out::BreakAt);
  player.gc.SetStress(GcStress::CollectAlways);
  player.Ask(In::GetFrame, Wire().U32(0), Out::Frame);
  player.remote.Close();
  ASSERT_TRUE(player.RunUntil([&] { return !player.debugWorker->IsBusy(); }));
  EXPECT_EQ(player.TakeTrace(), "sum 7\nsecond\n");
  EXPECT_TRUE(player.runFrames.IsEmpty() && player.valueStack.IsEmpty());
  EXPECT_EQ(player.currentContext, nullptr);
  EXPECT_EQ(player.actionNesting, 0);
}

TEST(DebugWorker, ClosingOrReplacingTheMovieAbortsAStoppedScript) {
  for (const bool replace : {false, true}) {
    std::string trace;
    {
      DebuggedPlayer player({.onTrace = [&](std::string_view line) { trace += line; }});
      player.Attach("function f() {\ndebugger;\nfor (;;) trace('never');\n}\n[1, 2].sort(f);");
      StopAfter(player, In::Continue);
      if (replace) player.PlayScript("trace('next');");
    }
    EXPECT_EQ(trace, replace ? "next" : "");
  }
}

}  // namespace
}  // namespace lirra
