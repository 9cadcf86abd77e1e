#include "foundation/text/text_encoding.h"
#include "foundation/text/utf16.h"
#include "player/input/key_event.h"
#include "player/player.h"
#include "player/services/rich_clipboard.h"
#include "player/settings/platform_settings.h"
#include "text/editing/caret_movement.h"
#include "text/text_field.h"

namespace lirra {

bool TextField::EditCommand(const KeyEvent& key) {
  const bool mayHaveChanged = key.special ? RunCommand(key) : TypeChar(static_cast<char16_t>(key.code));
  ScrollToCaret();
  return mayHaveChanged;
}

bool TextField::RunCommand(const KeyEvent& key) {
  if (const std::optional<int> caret = CaretMovement::Destination(*this, key)) {
    SetSelection(key.shift ? anchor_ : *caret, *caret);
    return false;
  }
  switch (key.AsSpecialKey()) {
    case SpecialKey::Insert: player_.settings.insertMode = !player_.settings.insertMode; break;
    case SpecialKey::Copy: Copy(); break;
    case SpecialKey::SelectAll: SelectAll(); break;
    default: return !IsReadOnlyOrStyled() && RunChangingCommand(key.AsSpecialKey());
  }
  return false;
}

bool TextField::RunChangingCommand(SpecialKey key) {
  switch (key) {
    case SpecialKey::Enter: return options.multiline && TypeChar(u'\n');
    case SpecialKey::Space: return TypeChar(u' ');
    case SpecialKey::Delete: DeleteBesideCaret(true); break;
    case SpecialKey::Backspace: DeleteBesideCaret(false); break;
    case SpecialKey::Clear: DeleteSelection(); break;
    case SpecialKey::Paste: Paste(); break;
    case SpecialKey::Cut:
      if (options.password) return false;
      Copy();
      DeleteSelection();
      break;
    default: return false;
  }
  return true;
}

bool TextField::TypeChar(char16_t unit) {
  if (IsReadOnlyOrStyled()) return false;
  InsertText(Text::Utf8ToContentBytes(Utf16::ToUtf8({&unit, 1}), version_), TextSource::User);
  return true;
}

void TextField::Copy() {
  if (!options.password) RichClipboard::SetText(player_, GetPlainText(Selection(), "\r\n"), version_);
}

void TextField::Paste() {
  std::optional<std::string> text = RichClipboard::GetText(player_, version_);
  if (!text) return;
  if (!options.multiline) std::erase_if(*text, IsLineEnd);
  InsertText(*text, TextSource::User);
}

void TextField::SelectAll() {
  if (!options.selectable) return;
  SetSelection(0, Length());
  scroll_.x = 0;
}

void TextField::DeleteSelection() {
  const TextRange selection = Selection();
  if (selection.IsEmpty()) return;
  DeleteRange(selection);
  SetSelection(selection.begin, selection.begin);
  ScrollToCaret();
}

void TextField::DeleteBesideCaret(bool forward) {
  if (!Selection().IsEmpty()) return DeleteSelection();
  const int index = forward ? caret_ : caret_ - 1;
  DeleteRange({index, index + 1});
  SetSelection(index, index);
}

EditMenuFlags TextField::EditMenuState() {
  if (!options.selectable) return {};
  const bool hasSelection = !Selection().IsEmpty();
  const bool canCopy = hasSelection && !options.password;
  const bool editable = !IsReadOnlyOrStyled();
  return {.cut = editable && canCopy,
          .copy = canCopy,
          .paste = editable && RichClipboard::HasText(player_),
          .clear = editable && hasSelection,
          .selectAll = true};
}

}  // namespace lirra
