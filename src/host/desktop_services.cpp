// What movies can ask of the desktop: host commands, the browser, facts, the clipboard and the input method.

#include <QClipboard>
#include <QGuiApplication>

#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/values/number_text.h"
#include "host/desktop_player.h"
#include "host/launch.h"
#include "host/menus/menu_layout.h"
#include "host/qt_types.h"
#include "host/window/main_window.h"
#include "platform/language.h"

namespace lirra {
namespace {

bool ParseBoolArgument(std::string_view text) {
  if (const auto number = Number::ParseDouble(text, true)) return *number != 0;
  return CStr::EqualsNoCase(text, "true") || CStr::EqualsNoCase(text, "yes");
}

}  // namespace

// A command that fails counts as handled: the movie is never told.
bool DesktopPlayer::HandleHostCommand(std::string_view command, std::string_view argument) {
  const auto name = CStr::StartsWithNoCase(command, "PXCommand:");
  const auto is = [&](std::string_view known) { return name && CStr::EqualsNoCase(*name, known); };
  const bool on = ParseBoolArgument(argument);
  if (is("quit")) {
    Quit();
  } else if (is("fullscreen")) {
    OnWindowThread([this, on] { window_->SetFullScreen(on); });
  } else if (is("allowscale")) {
    view.scaleMode = on ? ScaleMode::ShowAll : ScaleMode::NoScale;
    UpdateViewTransform();
  } else if (is("exec")) {
    Launch::CompanionProgram(argument);
  } else if (is("showmenu")) {
    view.showMenu = on;
    OnWindowThread([this, on] { window_->ShowMenu(on); });
  } else if (is("trapallkeys")) {
    trapAllKeys_ = on;
  } else {
    return false;
  }
  return true;
}

bool DesktopPlayer::OpenUrlInBrowser(std::string_view url, std::string_view, std::string_view query) {
  const bool inCodePage = CurrentContentVersion() < Text::kFirstUtf8Version;
  return Launch::Browser(inCodePage ? Text::CodePageToUtf8(url) : std::string(url), query);
}

bool DesktopPlayer::IsReservedMenuCaption(std::u16string_view caption) {
  return MenuLayout::HasCaption(MenuLayout::Edit(), caption) ||
         MenuLayout::HasCaption(MenuLayout::Stage(), caption);
}

SystemFacts DesktopPlayer::GetSystemFacts(int version) {
  return {screenSize_.x, screenSize_.y, std::string(kOperatingSystemName),
          std::string(LanguageForVersion(version)), InputMethod::IsInstalled()};
}

std::optional<std::string> DesktopPlayer::ReadClipboard() {
  QString text;
  CallOnWindowThread([&] { text = QGuiApplication::clipboard()->text(); });
  if (text.isEmpty()) return std::nullopt;
  return text.toStdString();
}

void DesktopPlayer::WriteClipboard(std::string_view text) {
  // Other programs here end their lines with a line feed alone.
  OnWindowThread([copy = ToQt(text).replace("\r\n", "\n")] { QGuiApplication::clipboard()->setText(copy); });
}

void DesktopPlayer::ImeSetCompositionWindow(Point caret, int lineHeight) {
  const Rect line{caret.x, caret.x + 1, caret.y, caret.y + lineHeight};
  OnWindowThread([this, line] { Stage().GetInputMethod().SetCaret(Stage().ToWidget(line)); });
}

bool DesktopPlayer::ImeGetEnabled() {
  return InputMethod::IsInstalled() && Stage().GetInputMethod().IsEnabled();
}

bool DesktopPlayer::ImeSetEnabled(bool enabled) {
  if (!InputMethod::IsInstalled()) return false;
  Stage().GetInputMethod().SetEnabled(enabled);
  return true;
}

bool DesktopPlayer::ImeDoConversion() { return Stage().GetInputMethod().Commit(); }

}  // namespace lirra
