#include "player/input/context_menu.h"

#include "player/input/input_fixture.h"

namespace lirra {
namespace {

class ContextMenuTest : public InputTest {
 protected:
  std::vector<int> ShownEntries() {
    const ContextMenuTable table = player.BuildContextMenu({});
    std::vector<int> shown;
    for (size_t i = 0; i < static_cast<size_t>(MenuEntry::ShowRedrawRegions); ++i) {
      if (table.items[i].shown) shown.push_back(i);
    }
    return shown;
  }
  std::string CustomCaptionsAt(Point point) {
    player.BuildContextMenu(point);
    std::string captions;
    for (const CustomMenuItem& item : player.customMenuItems) captions += item.caption;
    return captions;
  }
};

TEST_F(ContextMenuTest, ShowsWhatTheMovieAllows) {
  using ::testing::ElementsAre;
  EXPECT_THAT(ShownEntries(), ElementsAre(16));
  EXPECT_FALSE(player.ComputeMenuState().zoomIn.enabled);
  Start();
  EXPECT_THAT(ShownEntries(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 17, 18, 19, 20, 21));
  EXPECT_TRUE(player.BuildContextMenu({})[MenuEntry::Print].enabled);
  EXPECT_FALSE(player.ComputeMenuState().play.enabled);

  movie.ShowFrame().Label("!#p");
  player.Play(movie);
  EXPECT_EQ(ShownEntries().size(), 20u);
  EXPECT_FALSE(player.BuildContextMenu({})[MenuEntry::Print].enabled);
  player.view.showMenu = false;
  EXPECT_THAT(ShownEntries(), ElementsAre(18, 19));
}

TEST_F(ContextMenuTest, CommandsFollowThePlayheadAndTheView) {
  movie.ShowFrame(3);
  player.Play(movie);
  MenuState state = player.ComputeMenuState();
  EXPECT_TRUE(state.play.enabled && state.play.marked && state.showAll.marked && state.stepForward.enabled);
  EXPECT_FALSE(state.rewind.enabled || state.zoomOut.enabled || state.copy.enabled);
  player.RunFrames();
  player.ZoomAtPoint(kZoomInFactor);
  state = player.ComputeMenuState();
  EXPECT_TRUE(state.rewind.enabled && state.zoomOut.enabled && !state.showAll.marked);
  player.waitingForScriptThread = true;
  state = player.ComputeMenuState();
  player.waitingForScriptThread = false;
  EXPECT_TRUE(!state.play.enabled && !state.rewind.enabled && state.loop.enabled);
}

TEST_F(ContextMenuTest, NearestClipWithAMenuAddsItsItems) {
  AddClip("own", 10, 10);
  AddClip("inherits", 50, 10);
  AddClip("refuses", 90, 10);
  movie.Script(R"(
      function menuOf(caption) {
        var result = new ContextMenu();
        result.customItems.push(new ContextMenuItem(caption, function () {}));
        result.customItems.push(new ContextMenuItem("zoom", function () {}));
        return result;
      }
      menu = menuOf("Stage");
      menu.builtInItems.quality = false;
      own.menu = menuOf("Own");
      refuses.menu = null;)");
  for (const int version : {6, 7, 8}) {
    movie.header.version = version;
    player.Play(movie);
    const auto expected = [version](const char* captions) { return version > 6 ? captions : ""; };
    EXPECT_EQ(CustomCaptionsAt({15, 15}), expected("Own"));
    EXPECT_EQ(CustomCaptionsAt({55, 15}), expected("Stage"));
    EXPECT_EQ(CustomCaptionsAt({95, 15}), "");
    EXPECT_EQ(CustomCaptionsAt({150, 80}), expected("Stage"));
    EXPECT_EQ(player.BuildContextMenu({150, 80})[MenuEntry::QualityLow].shown, version == 6);
  }
}

}  // namespace
}  // namespace lirra
