#include <gmock/gmock.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"
#include "support/field_stage.h"

namespace lirra {
namespace {

using testing::ElementsAre;

void UseDeviceFont(build::EditText& field) { field.embedsFonts = false; }

TEST(FieldEditing, RestrictsWhatIsTyped) {
  const struct {
    std::optional<std::string> restriction;
    bool embedded;
    std::string text;
  } cases[] = {{std::nullopt, true, "aZ1-^"},
               {"a-z", false, "az"},
               {"^a-z", false, "AZ1-^"},
               {"0-9\\-\\^", true, "1-^"},
               {"A-Z^Z", true, "A"},
               {"-1", true, "1-"},
               {"", true, ""},
               {"", false, "aZ1-^"}};
  for (const auto& [restriction, embedded, text] : cases) {
    FieldStage stage;
    stage.Field().options.embeddedFonts = embedded;
    stage.Field().SetRestrict(restriction);
    stage.Focus();
    stage.Type("aZ1-^");
    EXPECT_EQ(stage.PlainText(), text) << restriction.value_or("none");
  }
}

TEST(FieldEditing, TriesTheOtherCaseForAMissingGlyph) {
  for (const int version : {5, 6}) {
    FieldStage stage({.version = version,
                      .font = [](build::Font& font) { font.glyphs.erase(u'a'), font.glyphs.erase(u'1'); }});
    stage.Set("a1b");
    stage.Focus();
    stage.Type("a1");
    EXPECT_EQ(stage.PlainText(), version == 5 ? "Ab" : "Aa1b");
  }
}

TEST(FieldEditing, HeedsMaxCharsAndOverwriteMode) {
  FieldStage stage({.field = [](build::EditText& field) { field.maxChars = 6; }});
  stage.Set("ab\nc");
  stage.Focus();
  stage.Press(SpecialKey::Insert);
  stage.Type("12345");
  EXPECT_EQ(stage.PlainText(), "1234\nc");
  stage.Press(SpecialKey::Insert);
  stage.Press(SpecialKey::Home);
  stage.Type("x");
  EXPECT_EQ(stage.PlainText(), "1234\nc");
}

TEST(FieldEditing, TypesDoubleByteAndForeignCharacters) {
  const int codePage = CodePage::System();
  for (const int version : {5, 8}) {
    FieldStage stage({.version = version, .field = UseDeviceFont});
    CodePage::SetSystem(CodePage::kJapanese);
    stage.Focus();
    stage.DispatchButtonKey(KeyEvent::Character(u'\u6F22'));
    stage.DispatchButtonKey(KeyEvent::Character(u'\u0E01'));
    EXPECT_EQ(stage.Field().Length(), 2);
    EXPECT_EQ(stage.Field().GetText(), version == 5 ? "\x8A\xBF?" : "\u6F22\u0E01");
  }
  CodePage::SetSystem(codePage);
}

// Typing keeps the text that was last read in step with each edit, rather than reading all of it again.
TEST(FieldEditing, KeepsTheTextLastReadInStepWithEachEdit) {
  const int codePage = CodePage::System();
  CodePage::SetSystem(CodePage::kJapanese);
  for (const int version : {5, 8}) {
    FieldStage stage({.version = version, .field = UseDeviceFont});
    TextField& field = stage.Field();
    field.InsertText("ab\ncd\ref", TextSource::Program);
    stage.Focus();
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"foreign", [&] { stage.DispatchButtonKey(KeyEvent::Character(u'\u6F22')); }},
        {"newline", [&] { stage.Press(SpecialKey::Enter); }},
        {"over lines", [&] { field.SetSelection(2, 8), stage.Type("x"); }},
        {"back", [&] { stage.Press(SpecialKey::Backspace); }},
        {"line end", [&] { field.SetSelection(3, 3), stage.Press(SpecialKey::Delete); }},
        {"range",
         [&] {
           field.DeleteRange({0, 2});
         }},
        {"returns", [&] { field.InsertText("p\rq\n", TextSource::Program); }},
        {"all", [&] { field.SetSelection(0, field.Length()), stage.Type("z"); }},
    };
    field.SetSelection(1, 1);
    for (const auto& [name, edit] : edits) {
      field.GetSharedText();
      edit();
      EXPECT_EQ(*field.GetSharedText(), field.GetPlainText({0, field.Length()}, "\r"))
          << "version " << version << ", " << name;
    }
  }
  CodePage::SetSystem(codePage);
}

TEST(FieldEditing, MovesTheCaret) {
  using enum SpecialKey;
  const struct {
    int from;
    SpecialKey key;
    bool control;
    int to;
  } cases[] = {
      {0, Left, false, 0},   {6, Left, true, 4},       {4, Left, true, 0},     {0, Right, true, 3},
      {3, Right, true, 8},   {9, Home, false, 8},      {1, End, false, 7},     {1, End, true, 21},
      {6, Down, false, 10},  {9, Up, false, 1},        {2, Up, false, 0},      {9, Up, true, 9},
      {20, Down, false, 21}, {1, PageDown, false, 16}, {16, PageUp, false, 1}, {1, PageDown, true, 14}};
  FieldStage stage({.wrap = false});
  stage.Set("one two\nab\ncde\nf\ng\nhi");
  stage.Focus();
  for (const auto& [from, key, control, to] : cases) {
    stage.Field().SetSelection(from, from);
    stage.Press(key, true, control);
    EXPECT_EQ(stage.Field().Caret(), to) << "key " << static_cast<int>(key) << " from " << from;
    EXPECT_EQ(stage.Field().Anchor(), from);
  }
}

TEST(FieldEditing, UsesTheClipboardAsItsOptionsAllow) {
  FieldStage stage;
  TextFieldOptions& options = stage.Field().options;
  stage.Set("one\ntwo");
  stage.Focus();
  stage.Press(SpecialKey::SelectAll);
  options.password = true;
  stage.Press(SpecialKey::Copy);
  stage.Press(SpecialKey::Cut);
  EXPECT_FALSE(stage.clipboard);
  options.password = false;
  options.readOnly = true;
  for (const SpecialKey key : {SpecialKey::Cut, SpecialKey::Backspace, SpecialKey::Space}) stage.Press(key);
  EXPECT_EQ(stage.PlainText(), "one\ntwo");

  options.readOnly = options.multiline = false;
  stage.Press(SpecialKey::Cut);
  EXPECT_EQ(stage.PlainText(), "");
  for (const SpecialKey key :
       {SpecialKey::Paste, SpecialKey::Enter, SpecialKey::Delete, SpecialKey::Backspace})
    stage.Press(key);
  EXPECT_EQ(stage.PlainText(), "onetw");
}

TEST(FieldEditing, ScrollsToTheCaretInSteps) {
  FieldStage stage({.wrap = false});
  stage.Focus();
  stage.Type("1234567890");
  EXPECT_EQ(stage.Field().HScroll(), 500);
  for (int i = 0; i < 4; ++i) stage.Press(SpecialKey::Enter);
  EXPECT_EQ(stage.Field().HScroll(), 0);
  EXPECT_EQ(stage.Field().ScrollLine(), 2);
}

TEST(FieldEditing, ReportsScrollingOnceAFrame) {
  FieldStage stage({.movie = [](build::Movie& movie) {
    movie.Script("f.broadcastMessage = function (event) { trace(event); };");
  }});
  stage.Object().OwnTimeline()->scriptObject->SetKind(NativeKind::TextField);
  stage.Set("1\n2\n3\n4\n5");
  stage.OnMouseWheel(-1, stage.At(0));
  stage.RunFrames(2);
  EXPECT_EQ(stage.TakeTrace(), "onScroller\n");
  stage.Field().MarkChanged();
  stage.RunFrames(2);
  EXPECT_EQ(stage.TakeTrace(), "");
  stage.OnMouseWheel(-1, stage.At(0));
  stage.RunFrames(2);
  EXPECT_EQ(stage.TakeTrace(), "onScroller\n");
}

TEST(FieldMouse, SelectsByDraggingAndByDoubleClick) {
  FieldStage stage({.wrap = false});
  stage.Set("one two-in\n1\n2\n3\n4\n5");
  stage.OnMouseDown(stage.At(1) + Point{4, 0});
  stage.OnMouseMove(stage.At(0, 1) + Point{6, 0});
  EXPECT_EQ(stage.Field().Selection(), (TextRange{1, 12}));
  stage.OnMouseMove(stage.At(0, 5));
  stage.RunFor(1000);
  stage.OnMouseUp(stage.At(0, 5));
  EXPECT_EQ(stage.Field().ScrollLine(), 3);
  EXPECT_EQ(stage.Field().Selection(), (TextRange{1, 19}));

  stage.OnMouseWheel(5, stage.At(0));
  for (const auto& [column, word] : {std::pair{1, TextRange{0, 3}}, {5, {4, 7}}}) {
    stage.Click(stage.At(column));
    EXPECT_TRUE(stage.Field().Selection().IsEmpty());
    stage.Click(stage.At(column));
    EXPECT_EQ(stage.Field().Selection(), word);
    EXPECT_FALSE(stage.Field().IsMouseSelecting());
  }
  stage.RunFor(1000);
  stage.Click(stage.At(5));
  EXPECT_EQ(stage.Field().Selection(), (TextRange{5, 5}));
}

TEST(FieldMouse, OpensALinkOnlyWhereItWasPressed) {
  FieldStage stage({.html = true, .movie = [](build::Movie& movie) { movie.header.usesNetwork = true; }});
  stage.Set("a<a href='http://link.invalid/' target='_blank'>bcd</a>");
  EXPECT_FALSE(stage.Field().LinkAtPoint(stage.At(0) + Point{8, 0}));
  EXPECT_FALSE(stage.Field().LinkAtPoint(stage.At(5)));
  for (const int slip : {5, 4}) {
    EXPECT_TRUE(stage.openedUrls.empty());
    stage.OnMouseDown(stage.At(2));
    stage.OnMouseUp(stage.At(2) + Point{slip, 0});
    stage.RunFor(1000);
  }
  EXPECT_THAT(stage.openedUrls, ElementsAre("http://link.invalid/"));
}

TEST(FieldVariable, FollowsAndFeedsItsVariable) {
  FieldStage stage({.field = [](build::EditText& field) { field.variable = "v", field.text = "first"; },
                    .movie =
                        [](build::Movie& movie) {
                          movie.Script("trace(v); v = 'second'; onMouseUp = function () { trace(v); };");
                        }});
  EXPECT_EQ(stage.PlainText(), "second");
  stage.Focus();
  stage.Type("a ");
  stage.Click({150, 150});
  EXPECT_EQ(stage.TakeTrace(), "first\na second\n");

  stage.SetVariableText(nullptr, "w", "other");
  stage.Field().SetVariableName("w");
  EXPECT_EQ(stage.PlainText(), "other");
}

TEST(FieldVariable, ANewInstanceTakesOverTheFocus) {
  build::Movie movie = FieldStage::MakeMovie(
      {.field = [](build::EditText& field) { field.variable = "v", field.text = "abc"; }});
  constexpr build::Id kField = 2;
  movie.ShowFrame(2).Remove(1).Place(1, kField, {.name = "g"}).Script("stop();");
  FieldStage stage;
  stage.Play(movie);
  stage.Focus();
  stage.Field().SetSelection(1, 2);
  stage.RunFrames(2);
  EXPECT_EQ(stage.Object().Name().ToCString(), "g");
  EXPECT_EQ(stage.FocusedField(), &stage.Field());
  EXPECT_EQ(stage.Field().Selection(), (TextRange{1, 2}));
}

}  // namespace
}  // namespace lirra
