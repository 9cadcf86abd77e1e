// The settings panel in the real program's window, answered with the mouse.

#include <gmock/gmock.h>

#include "host/desktop/virtual_desktop.h"

namespace lirra {
namespace {

// The stage is 400 x 300, so the panel's corner is at (92, 81).
constexpr Point kPanel{92, 81};
constexpr Point kAllow{kPanel.x + 114, kPanel.y + 122}, kDeny{kPanel.x + 178, kPanel.y + 122};
constexpr Point kClose = kDeny, kMoreStorage{kPanel.x + 197, kPanel.y + 74};
constexpr uint32_t kTitleColor = 0x24557F, kMovieColor = 0x336633;

// A digit key opens that page of the panel; "s" stores more than a site may without asking, "m" listens to
// the microphone, "u" tells whether it is muted, "d" offers a download, and "r" tells how much is stored.
constexpr char kMovie[] = R"(#stage 400 300
  #box 1 0 0 400 300 0x336633
  so = SharedObject.getLocal("notes");
  so.onStatus = function (info) { trace(info.code); };
  product = new System.Product("helper");
  product.onStatus = function (info) { trace(info.code); };
  function text(size) { var t = "x"; while (t.length < size) t += t; return t.substr(0, size); }
  Key.addListener({onKeyDown: function () {
    var key = Key.getAscii();
    if (key >= 48 && key <= 57) System.showSettings(key - 48);
    if (key == 115) { so.data.text = text(150000); trace(so.flush()); }
    if (key == 109) { mic = Microphone.get(); createEmptyMovieClip("ear", 2).attachAudio(mic); trace(mic.muted); }
    if (key == 117) trace(mic.muted);
    if (key == 114) trace(so.data.text.length);
    if (key == 100) product.download();
  }});
  trace("ready");)";

class SettingsPanelOnScreen : public testing::Test {
 protected:
  void Start() {
    desktop_.PlayScript(kMovie);
    ASSERT_EQ(desktop_.TakeTrace(1), "ready\n");
  }
  bool AwaitPanel(bool shown) const {
    return desktop_.AwaitPixel(kPanel.x + 3, kPanel.y + 3, shown ? kTitleColor : kMovieColor);
  }
  void Click(Point point) { desktop_.Click(point.x, point.y); }

  VirtualDesktop desktop_;
};

TEST_F(SettingsPanelOnScreen, EveryPageOpensAndCloses) {
  Start();
  for (const char* page : {"0", "1", "2", "3"}) {
    desktop_.Keys({page});
    ASSERT_TRUE(AwaitPanel(true)) << page;
    desktop_.Screenshot(std::string("settings-page-") + page);
    Click(kClose);
    ASSERT_TRUE(AwaitPanel(false)) << page;
    // A panel that appears under a pointer at rest takes no click until the pointer has moved.
    desktop_.MoveMouse(10, 10);
  }
  desktop_.Keys({"d"});
  ASSERT_TRUE(AwaitPanel(true));
  desktop_.Screenshot("settings-download");
  Click(kDeny);
  EXPECT_EQ(desktop_.TakeTrace(1), "Download.Cancelled\n");
}

TEST_F(SettingsPanelOnScreen, StorageIsGrantedByAClickAndOutlivesThePlayer) {
  Start();
  desktop_.Keys({"s"});
  EXPECT_EQ(desktop_.TakeTrace(1), "pending\n");
  ASSERT_TRUE(AwaitPanel(true));
  desktop_.Screenshot("settings-storage-question");
  Click(kDeny);
  EXPECT_EQ(desktop_.TakeTrace(1), "SharedObject.Flush.Failed\n");
  ASSERT_TRUE(AwaitPanel(false));

  desktop_.Keys({"s"});
  EXPECT_EQ(desktop_.TakeTrace(1), "pending\n");
  ASSERT_TRUE(AwaitPanel(true));
  Click(kAllow);
  EXPECT_EQ(desktop_.TakeTrace(1), "SharedObject.Flush.Success\n");
  ASSERT_TRUE(AwaitPanel(false));

  // The new limit holds in the next run, and so does what was stored under it.
  Start();
  desktop_.Keys({"r"});
  EXPECT_EQ(desktop_.TakeTrace(1), "150000\n");
  desktop_.Keys({"s"});
  EXPECT_EQ(desktop_.TakeTrace(1), "true\n");
}

TEST_F(SettingsPanelOnScreen, TheStoragePageRaisesTheLimit) {
  Start();
  desktop_.Keys({"1"});
  ASSERT_TRUE(AwaitPanel(true));
  Click(kMoreStorage);
  desktop_.Screenshot("settings-storage-raised");
  Click(kClose);
  ASSERT_TRUE(AwaitPanel(false));
  desktop_.Keys({"s"});
  EXPECT_EQ(desktop_.TakeTrace(1), "true\n");
}

TEST_F(SettingsPanelOnScreen, TheMicrophoneWaitsForAnAnswer) {
  Start();
  desktop_.Keys({"m"});
  EXPECT_EQ(desktop_.TakeTrace(1), "true\n");
  ASSERT_TRUE(AwaitPanel(true));
  desktop_.Screenshot("settings-privacy-question");
  Click(kAllow);
  ASSERT_TRUE(AwaitPanel(false));
  desktop_.Keys({"u"});
  EXPECT_EQ(desktop_.TakeTrace(1), "false\n");
}

}  // namespace
}  // namespace lirra
