#include <gtest/gtest.h>

#include "builtins/native_dispatch.h"
#include "builtins/system/host_bridge.h"
#include "builtins/time/interval_manager.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/objects/native_call.h"
#include "support/test_player.h"

namespace lirra {
namespace {

TEST(KeyClass, TellsTheCodesOfTheLastKey) {
  TestPlayer player;
  player.PlayScript("Key.addListener({onKeyDown: function () { trace([Key.getCode(), Key.getAscii()]); }});");
  const std::pair<KeyEvent, std::string> kCases[] = {
      {{.code = '5', .keypad = true}, "101,53\n"},     {{.code = '*', .keypad = true}, "106,42\n"},
      {KeyEvent::Character('5'), "53,53\n"},           {KeyEvent::Character('%'), "53,37\n"},
      {KeyEvent::Character('q'), "81,113\n"},          {KeyEvent::Character('"'), "222,34\n"},
      {KeyEvent::Character(0x121), "289,289\n"},       {{.code = 'q', .virtualKey = 'A'}, "65,113\n"},
      {{.code = 52, .special = true}, "123,0\n"},      {KeyEvent::Special(SpecialKey::Delete), "46,127\n"},
      {KeyEvent::Special(SpecialKey::Undo), "-1,0\n"},
  };
  for (const auto& [key, codes] : kCases) {
    player.OnKeyDown(key);
    EXPECT_EQ(player.TakeTrace(), codes);
  }
}

TEST(KeyClass, HidesWhatWasTypedIntoAnotherDomainsField) {
  TestPlayer player;
  player.PlayScript(
      "onEnterFrame = function () { trace([Key.getCode(), Key.getAscii(), Key.isAccessible()]); };");
  player.keyboard.lastKey = KeyEvent::Character('a');
  player.keyboard.lastKeyContext =
      player.security->ContextForUrlVersion(Url("http://other.invalid/m.lrm"), 8, ContextMode::Network);
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "0,0,false\n");
}

TEST(Timers, OfVersion8AreClosedToOtherDomains) {
  for (const int version : {7, 8}) {
    TestPlayer player;
    player.PlayScript("_global.setTimeout(function () { trace('fired'); }, 50);", version);
    {
      const Url other("http://other.invalid/m.lrm");
      const SecurityScope scope(player,
                                player.security->ContextForUrlVersion(other, 8, ContextMode::Network));
      player.intervals->Clear(1);
    }
    player.RunFrames(3);
    EXPECT_EQ(player.TakeTrace(), version == 8 ? "fired\n" : "");
  }
}

// The clock that times them goes on past the 31 bits that a tick once had.
TEST(Timers, FireOnAcrossTheWrapOfA31BitTick) {
  const VirtualClock clock(INT32_MAX - 500);
  TestPlayer player;
  player.PlayScript(
      "var id = setInterval(function () { if (getTimer() > 1000) { trace('on'); clearInterval(id); } }, "
      "100);");
  player.RunFor(2000);
  EXPECT_EQ(player.TakeTrace(), "on\n");
}

TEST(SystemServices, ReachTheHost) {
  struct ImePlayer : TestPlayer {
    bool ImeSetEnabled(bool) override { return true; }
    bool ImeSetCompositionString(std::string_view) override { return true; }
  } player;
  player.PlayScript(R"(
      System.setClipboard("one");
      System.setClipboard("two", 2);
      Stage.showMenu = true;
      Stage.showMenu = false;
      _global.showRedrawRegions(true, 0x00FF00);
      trace([System.IME.setEnabled(true), System.IME.setEnabled(1), System.IME.setCompositionString("no field")]);)");
  EXPECT_EQ(player.clipboard, "one");
  EXPECT_EQ(player.hostCommands, std::vector<std::string>{"PXCommand:showmenu false"});
  EXPECT_EQ(player.TakeTrace(), "true,false,false\n");
  EXPECT_EQ(player.Pixel(0, 0), 0x00FF00u);
}

// Only the player's own panels may ask whether pages can be opened, which they cannot inside a page.
TEST(SystemServices, TellThePlayersOwnPanelsWhetherPagesCanBeOpened) {
  struct EmbeddedPlayer : TestPlayer {
    std::optional<std::string> HostSecurityQuery(bool) override { return page; }
    std::optional<std::string> page;
  } player;
  player.PlayScript("");
  const auto ask = [&](SecurityContext* context) {
    const SecurityScope scope(player, context);
    NativeCall call{.player = player, .methodIndex = 101};
    NativeRemoteStorageUsage(call);
    return player.ValueToText(call.result);
  };
  SecurityContext* own = &player.security->PlayerContext();
  EXPECT_EQ(ask(own), "true");
  EXPECT_EQ(ask(player.rootMovie->Context()), "undefined");
  player.page = "http://page.invalid/index.html";
  EXPECT_EQ(ask(own), "false");
}

constexpr const char* kBridgeScript = R"(
    var bridge = lirra.external.ExternalInterface;
    bridge._addCallback("f", function () { return "replaced"; });
    trace([bridge._addCallback("f", function (text) { return this + text; }), bridge._addCallback("", Object)]);)";

TEST(HostBridge, CallsTheNewestFunctionOfAName) {
  TestPlayer player;
  player.PlayScript(std::string("#network\n") + kBridgeScript + R"(
      trace([bridge.available, bridge._callOut("x"), bridge._jsQuoteString(""), bridge._unescapeXML("&amp;lt;&AMP;&")]);)");
  EXPECT_EQ(player.TakeTrace(), "true,false\nfalse,null,null,&lt;&AMP;&\n");
  EXPECT_EQ(player.hostBridge->Invoke("f", "!"), "_level0!");
  EXPECT_EQ(player.hostBridge->Invoke("F", "!"), std::nullopt);

  SecurityContext* stranger = player.security->ContextForLoadedMovie(Url("http://other.invalid/m.lrm"), 8);
  EXPECT_FALSE(player.hostBridge->AddCallback("f", {{}, {}, stranger}));
}

TEST(HostBridge, IsClosedToAMovieThatReadsLocalFiles) { EXPECT_EQ(TraceOf(kBridgeScript), "false,false\n"); }

TEST(HostBridge, TellsTheHostOfEachStepThatAMovieMayTake) {
  struct EmbeddingPlayer : TestPlayer {
    Player& GetHostWindow() override {
      ++asked;
      return *this;
    }
    int asked = 0;
  };
  for (const bool mayReachHost : {true, false}) {
    EmbeddingPlayer player;
    player.PlayScript(std::string(mayReachHost ? "#network\n" : "") + R"(
        var bridge = lirra.external.ExternalInterface;
        bridge._initJS();
        bridge._initJS();
        bridge._addCallback("f", Object);
        bridge._addCallback("", Object);
        bridge._evalJS("");
        bridge._evalJS("1");
        bridge._callOut("<invoke/>");)");
    EXPECT_EQ(player.asked, mayReachHost ? 4 : 0);
  }
}

}  // namespace
}  // namespace lirra
