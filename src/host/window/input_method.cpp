#include "host/window/input_method.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <algorithm>
#include <utility>

#include "host/desktop_player.h"
#include "host/window/keyboard.h"
#include "platform/code_page.h"
#include "text/text_field.h"

namespace lirra {

InputMethod::InputMethod(DesktopPlayer& player, Keyboard& keyboard, QWidget& stage)
    : player_(player), keyboard_(keyboard), stage_(stage), floating_(&stage) {
  stage.setAttribute(Qt::WA_InputMethodEnabled);
  QFont font = floating_.font();
  font.setUnderline(true);
  floating_.setFont(font);
  floating_.setTextFormat(Qt::PlainText);
  floating_.setAutoFillBackground(true);
  floating_.hide();
}

bool InputMethod::IsInstalled() {
  return CodePage::IsDoubleByte(CodePage::System()) || !qEnvironmentVariableIsEmpty("QT_IM_MODULE");
}

void InputMethod::SetEnabled(bool enabled) {
  enabled_ = enabled;
  QMetaObject::invokeMethod(
      &stage_, [this] { stage_.setAttribute(Qt::WA_InputMethodEnabled, enabled_); }, Qt::QueuedConnection);
}

// Later, because the result comes back as an event, which must not arrive inside the script that asks.
bool InputMethod::Commit() {
  if (!composing_) return false;
  QMetaObject::invokeMethod(
      &stage_, [] { QGuiApplication::inputMethod()->commit(); }, Qt::QueuedConnection);
  return true;
}

void InputMethod::SetCaret(const QRect& caret) {
  if (std::exchange(caret_, caret) != caret) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void InputMethod::Compose(const QString& result, const QString& composition) {
  RemoveFromField();
  if (!result.isEmpty()) TypeResult(result);
  composing_ = !composition.isEmpty();
  const bool inField = composing_ && KeyboardCodePage() == CodePage::kKorean && player_.FocusedField();
  if (inField) ShowInField(composition.front());
  ShowFloating(inField ? QString() : composition);
}

void InputMethod::Abandon() {
  previewInField_ = false;
  composing_ = false;
  floating_.hide();
}

void InputMethod::TypeResult(const QString& result) {
  constexpr QChar kIdeographicSpace(0x3000);
  if (player_.IsContentVersion8OrLater()) {
    if (result == kIdeographicSpace) return;
    // An accent from a dead key arrives in the same way, but was never a composition.
    if (composing_) {
      player_.SendSystemEvent(
          "System.IME", "onIMEComposition",
          {ScriptValue::FromCString(player_.gc, result.toStdString(), player_.CurrentContentVersion())});
    }
  }
  keyboard_.Type(result);
}

void InputMethod::ShowInField(QChar syllable) {
  const auto length = [this] { return player_.FocusedField() ? player_.FocusedField()->Length() : 0; };
  const int before = length();
  SendToField(KeyEvent::Character(syllable.unicode()));
  // A field that is full or restricted has refused it, and must not lose a character of its own instead.
  previewInField_ = length() != before;
  player_.SetTextFocusComposing(previewInField_);
}

void InputMethod::RemoveFromField() {
  if (!std::exchange(previewInField_, false)) return;
  player_.SetTextFocusComposing(false);
  SendToField(KeyEvent::Special(SpecialKey::Backspace));
}

// The movie hears of a preview only where a variable has to follow the field.
void InputMethod::SendToField(const KeyEvent& key) {
  TextField* field = player_.FocusedField();
  if (!field) return;
  if (field->VariablePath().empty()) {
    field->EditCommand(key);
  } else {
    player_.DispatchButtonKey(key);
  }
}

void InputMethod::ShowFloating(const QString& composition) {
  floating_.setText(composition);
  floating_.adjustSize();
  floating_.move(std::max(std::min(caret_.x(), stage_.width() - floating_.width()), 0), caret_.y());
  floating_.setVisible(!composition.isEmpty());
}

}  // namespace lirra
