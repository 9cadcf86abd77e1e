// What scripts reach of a text field without its class: the selection, and the members of its variable.
#include <gtest/gtest.h>

#include "player/input/input_fixture.h"

namespace lirra {
namespace {

class FieldScriptingTest : public InputTest {
 protected:
  // The field shows one of its three lines.
  void StartWithField(const std::string& script) {
    const build::Id font = movie.Define(build::Font::Blocks("Blocks", u"abc"));
    const build::EditText field{.bounds = {0, 0, 100, 15},
                                .text = "abc\rb\rc",
                                .variable = "v",
                                .font = font,
                                .size = 10,
                                .embedsFonts = true,
                                .isMultiline = true};
    Add("f", movie.Define(field), 0, 0);
    Start(script);
  }
};

TEST_F(FieldScriptingTest, SelectionFindsAFieldByItsVariable) {
  StartWithField(R"(
      trace(Selection.setFocus("_root:v") + "," + Selection.getFocus());
      Selection.setSelection(3, 1);
      Selection.setSelection(0);
      trace([Selection.getBeginIndex(), Selection.getEndIndex(), Selection.getCaretIndex()]);)");
  EXPECT_EQ(player.TakeTrace(), "true,_level0.f\n1,3,1\n");
}

TEST_F(FieldScriptingTest, VariableScrollsItsField) {
  StartWithField(R"(
      trace([v.scroll, v.maxscroll]);
      v.scroll = 2;
      trace(v.scroll);
      v = "a\rb\rc\ra";
      trace(v.maxscroll);)");
  EXPECT_EQ(player.TakeTrace(), "1,3\n2\n4\n");
}

}  // namespace
}  // namespace lirra
