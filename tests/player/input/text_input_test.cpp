#include "player/input/context_menu.h"
#include "player/input/input_fixture.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// Each character is 10 pixels wide, and the first begins 2 pixels into the field.
class TextInputTest : public InputTest {
 protected:
  void AddField(const std::string& name, double y, build::EditText field) {
    field.font = font;
    field.size = 10;
    field.embedsFonts = true;
    Add(name, movie.Define(field), 0, y);
  }

  const build::Id font = movie.Define(build::Font::Blocks("Blocks", u"abcx"));
};

TEST_F(TextInputTest, TypingSetsTheVariableAndTellsItsHandler) {
  AddField("f", 0, {.text = "abc", .variable = "v"});
  Start("function v_changed() { trace(v); }");
  player.Click(12, 8);
  EXPECT_EQ(player.mouse.cursor, CursorKind::IBeam);
  player.TypeText(u"x");
  player.TapKey(SpecialKey::Right);
  player.TapKey(SpecialKey::Backspace);
  EXPECT_EQ(Events(), "axbc axc");

  player.Click(150, 80);
  player.TypeText(u"x");
  EXPECT_EQ(Events(), "");
  EXPECT_FALSE(player.focus.object);
}

TEST_F(TextInputTest, DragSelectsAndKeepsButtonsOutOfIt) {
  AddField("f", 0, {.text = "abc", .variable = "v"});
  AddButton("a", 20, 30);
  Start("function v_changed() { trace(v); }");
  player.MoveMouse(12, 8);
  player.PressMouse();
  player.MoveMouse(35, 35);
  player.ReleaseMouse();
  EXPECT_TRUE(player.ComputeMenuState().copy.enabled);
  player.TypeText(u"x");
  EXPECT_EQ(Events(), "ax");
  EXPECT_TRUE(player.BuildContextMenu({35, 35})[MenuEntry::TextMenu].shown);
}

TEST_F(TextInputTest, TabSelectsAllOfEachEditableField) {
  AddField("first", 0, {.text = "abc", .variable = "v"});
  AddField("fixed", 30, {.text = "abc", .isReadOnly = true});
  AddField("last", 60, {.text = "abc", .variable = "w"});
  Start("function v_changed() { trace('v=' + v); } function w_changed() { trace('w=' + w); }");
  for (int i = 0; i < 2; ++i) {
    player.TapKey(SpecialKey::Tab);
    player.TypeText(u"x");
  }
  EXPECT_EQ(Events(), "v=x w=x");
}

TEST_F(TextInputTest, UnselectableTextTakesTheMouseOnlyOverALink) {
  AddField("f", 0,
           {.text = "<a href='http://links.invalid/' target='t'>a</a>bc",
            .isHtml = true,
            .isReadOnly = true,
            .isSelectable = false});
  Start();
  player.MoveMouse(27, 8);
  EXPECT_FALSE(player.BuildContextMenu({27, 8})[MenuEntry::TextMenu].shown);
  player.MoveMouse(7, 8);
  EXPECT_EQ(player.mouse.cursor, CursorKind::Hand);
  EXPECT_TRUE(player.BuildContextMenu({7, 8})[MenuEntry::TextMenu].shown);
  EXPECT_EQ(player.menuLink.url + player.menuLink.target, "http://links.invalid/t");
}

TEST_F(TextInputTest, WheelScrollsTheFieldUnderThePointer) {
  AddField("f", 0, {.text = "a\rb\rc\ra\rb\rc", .isMultiline = true});
  Start();
  EXPECT_FALSE(player.OnMouseWheel(-2, {150, 80}));
  EXPECT_TRUE(player.OnMouseWheel(-2, {10, 10}));
  EXPECT_EQ(Find("f")->EditText()->ScrollLine(), 2);
}

}  // namespace
}  // namespace lirra
