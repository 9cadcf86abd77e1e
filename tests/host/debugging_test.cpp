// The real program with a debugger attached, which listens where a movie made for debugging looks for it.

#include <gtest/gtest.h>

#include "debugger/debugger_client.h"
#include "host/desktop/virtual_desktop.h"
#include "support/scripted_debugger.h"

namespace lirra {
namespace {

constexpr uint32_t kContinue = 15, kProcessed = 15, kBreakAt = 16;
constexpr uint32_t kFill = 0xFF0000, kBackground = 0xFFFFFF;

TEST(Debugging, TheWindowLivesOnWhileAScriptIsStoppedAndTheProgramEndsCleanly) {
  ScriptedDebugger remote(DebuggerClient::kDebugPort);
  const auto heard = [&](uint32_t type) {
    return VirtualDesktop::Await([&] {
      while (const std::optional<HeardMessage> message = remote.Take()) {
        if (message->type == type) return true;
      }
      return false;
    });
  };
  build::Movie movie = DebuggedPlayer::MovieOf(R"(Stage.scaleMode = 'noScale'; Stage.align = 'TL';
beginFill(0xFF0000); lineTo(50, 0); lineTo(50, 50); lineTo(0, 50); endFill();
debugger;
trace('went on');
debugger;
trace('never');)");
  VirtualDesktop desktop;
  desktop.WriteFile("movie.lrd", movie.BuildSymbols());
  desktop.Play(movie);
  ASSERT_TRUE(heard(kProcessed));
  remote.Write(Wire().Message(kContinue));
  ASSERT_TRUE(heard(kBreakAt));
  EXPECT_TRUE(desktop.AwaitPixel(10, 10, kFill));

  // The stage follows the window, and is drawn again as it grows.
  const Point size = desktop.WindowSize();
  desktop.Run({"xdotool", "windowsize", desktop.mainWindow, std::to_string(size.x + 100),
               std::to_string(size.y + 100)});
  EXPECT_TRUE(desktop.AwaitWindowSize({size.x + 100, size.y + 100}));
  EXPECT_TRUE(desktop.AwaitPixel(size.x + 50, 10, kBackground));
  EXPECT_EQ(desktop.Pixel(10, 10), kFill);

  remote.Write(Wire().Message(kContinue));
  EXPECT_EQ(desktop.TakeTrace(1), "went on\n");
  ASSERT_TRUE(heard(kBreakAt));
  desktop.Keys({"ctrl+q"});
  EXPECT_EQ(desktop.AwaitExit(), 0);
  EXPECT_EQ(desktop.PlayerOutput(), "");
}

}  // namespace
}  // namespace lirra
