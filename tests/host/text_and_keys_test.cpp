#include <gtest/gtest.h>

#include <QKeyEvent>

#include "host/dialogs/text_fit.h"
#include "host/launch.h"
#include "host/window/key_translate.h"

namespace lirra {
namespace {

TEST(TextFit, KeepsTheFileNameOrTheEndOfTheDomain) {
  const TextMeasurer tenEach{10, [](const QString& text) { return static_cast<int>(text.size()) * 10; }};
  const struct {
    QString text;
    int characters;
    FitMode mode;
    std::string expected;
  } cases[] = {
      {"/home/me/a.lrm", 14, FitMode::Path, "/home/me/a.lrm"},
      {"/home/me/films/summer/long/a.lrm", 26, FitMode::Path, "/home/me/films/.../a.lrm"},
      {"/a/the name is most of it.lrm", 20, FitMode::Path, "/a/the name is m..."},
      {"alpha.beta.gamma.example.org", 22, FitMode::HostName, "...gamma.example.org"},
      {"onelonglabelwithoutanydot", 20, FitMode::HostName, "...belwithoutanydot"},
      {QString(100000, 'x') + ".evil.test", 20, FitMode::HostName, "...evil.test"},
      {"ab", 0, FitMode::Path, "..."},
      {"ab", -5, FitMode::HostName, "..."},
      {"", -5, FitMode::HostName, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitWithEllipsis(tenEach, c.text, c.characters * 10 + 5, c.mode).toStdString(), c.expected);
  }
  EXPECT_EQ(FitWithEllipsis({0, tenEach.widthOf}, "abcdefgh", 65, FitMode::Path), "abc...");
}

TEST(BrowserCommand, OpensKnownSchemesOnly) {
  const std::array<std::string, 3> cases[] = {
      {"http://a.test/p", "x=1", "xdg-open|http://a.test/p?x=1"},
      {"https://a.test/p?q", "x=1", "xdg-open|https://a.test/p?q&x=1"},
      {"MAILTO:me@a.test", "", "xdg-open|mailto:me@a.test"},
      {"file:///tmp/run.desktop", "", "x-www-browser|file:///tmp/run.desktop"},
      {std::string("http://a.test/\n\0", 16), "", "xdg-open|http://a.test/%0A%00"},
      {"javascript:alert(1)", "", ""},
      {"--help", "", ""},
      {"/bin/sh", "", ""},
      {"smb://a.test/x", "", ""},
  };
  for (const auto& [url, query, expected] : cases) {
    const auto command = Launch::BrowserCommand(url, query);
    EXPECT_EQ(command ? command->at(0) + "|" + command->at(1) : "", expected);
  }
}

TEST(KeyTranslate, NamesKeysWhateverTheLayout) {
  const struct {
    int key;
    quint32 scanCode;
    Qt::KeyboardModifiers toolkit;
    KeyModifiers modifiers;
    int virtualKey;
    int code;
    KeyLocation location = KeyLocation::Standard;
  } cases[] = {
      {Qt::Key_Shift, 62, {}, {}, 16, 101, KeyLocation::Right},
      {Qt::Key_Control, 37, {}, {}, 17, 102, KeyLocation::Left},
      {Qt::Key_7, 79, Qt::KeypadModifier, {}, 103, '7', KeyLocation::Keypad},
      {Qt::Key_Home, 79, Qt::KeypadModifier, {}, 36, 3},
      {Qt::Key_F15, 193, {}, {}, 126, 55},
      {Qt::Key_A, 38, {}, {.capsLock = true}, 'A', 'A'},
      {Qt::Key_A, 38, {}, {.shift = true, .capsLock = true}, 'A', 'a'},
      {Qt::Key_Colon, 47, {}, {.shift = true}, 186, ':'},
      {Qt::Key_Z, 29, {}, {}, 'Z', 'z'},                     // German: Z is where the US has Y,
      {Qt::Key_Slash, 16, {}, {.shift = true}, '7', '&'},    // and Shift+7 types '/'.
      {0x0424, 38, {}, {}, 'A', 'a'},                        // Cyrillic.
      {Qt::Key_Less, 94, {}, {}, 226, '<'},                  // The key that the US keyboard lacks,
      {Qt::Key_Greater, 94, {}, {.shift = true}, 226, '|'},  // and what it would type there.
      {Qt::Key_Backslash, 97, {}, {}, 226, '\\'},            // Japanese: Ro,
      {Qt::Key_Bar, 132, {}, {.shift = true}, 220, '|'},     // and Yen.
  };
  for (const auto& c : cases) {
    const QKeyEvent key(QEvent::KeyPress, c.key, c.toolkit, c.scanCode, 0, 0);
    EXPECT_EQ(KeyTranslate::VirtualKeyOf(key), c.virtualKey);
    const KeyEvent event = KeyTranslate::FromKey(key, c.virtualKey, c.modifiers);
    EXPECT_EQ(event.code, c.code) << c.virtualKey;
    EXPECT_EQ(event.location, c.location) << c.virtualKey;
  }
}

}  // namespace
}  // namespace lirra
