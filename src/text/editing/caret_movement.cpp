#include "text/editing/caret_movement.h"

#include <algorithm>

#include "foundation/text/text_encoding.h"
#include "player/input/key_event.h"
#include "text/layout/line_break.h"
#include "text/text_field.h"

namespace lirra::CaretMovement {
namespace {

bool IsWordSeparator(char16_t code) { return code == u' ' || code == u'-'; }

bool IsBreakAfter(const TextField& field, int index) {
  const TextStorage& text = field.Storage();
  const TextChar* before = text.Find(index);
  const TextChar* after = text.Find(index + 1);
  if (!before) return false;
  if (field.ContentVersion() >= Text::kFirstUtf8Version) {
    return after && LineBreak::AllowedForLanguage(before->code, after->code, field.FontLanguageCode());
  }
  const bool doubleByte = after && (text.Formats()[before->format].style.doubleByte ||
                                    text.Formats()[after->format].style.doubleByte);
  return LineBreak::AllowedDbcs(before->code, after ? after->code : 0, doubleByte);
}

bool IsWordBoundary(const TextField& field, int index) {
  const char16_t code = field.Storage().CharAt(index);
  return IsLineEnd(code) || IsWordSeparator(code) || IsBreakAfter(field, index);
}

int WordEnd(const TextField& field, int index) {
  while (index < field.Length() && !IsWordBoundary(field, index)) ++index;
  return index == field.Length() || IsWordSeparator(field.Storage().CharAt(index)) ? index : index + 1;
}

int WordStart(const TextField& field, int index) {
  while (index > 0 && !IsWordBoundary(field, index - 1)) --index;
  return index;
}

int Leftward(const TextField& field, const KeyEvent& key) {
  int caret = field.Caret();
  if (!key.control) return !key.shift && !field.Selection().IsEmpty() ? field.Selection().begin : caret - 1;
  while (caret > 0 && IsWordBoundary(field, caret - 1)) --caret;
  return WordStart(field, caret);
}

int Rightward(const TextField& field, const KeyEvent& key) {
  int caret = field.Caret();
  if (!key.control) return !key.shift && !field.Selection().IsEmpty() ? field.Selection().end : caret + 1;
  while (caret < field.Length() && IsWordBoundary(field, caret)) ++caret;
  return WordEnd(field, caret);
}

LinePosition PageUpward(TextField& field, LinePosition caret, bool withinView) {
  if (withinView) return {field.ScrollLine(), 0};
  field.SetScrollLine(field.ScrollLine() - field.VisibleLineCount());
  return {caret.line - field.VisibleLineCount(), caret.offset};
}

LinePosition PageDownward(TextField& field, LinePosition caret, bool withinView) {
  const int visible = field.VisibleLineCount();
  if (withinView) {
    const int line = std::min(field.ScrollLine() + visible, field.Storage().LineCount()) - 1;
    return {line, field.Storage().Line(line).Count() - 1};
  }
  field.SetScrollLine(field.ScrollLine() + visible);
  return {caret.line + visible, caret.offset};
}

}  // namespace

std::optional<int> Destination(TextField& field, const KeyEvent& key) {
  const TextStorage& text = field.Storage();
  const LinePosition caret = text.IndexToLineOffset(field.Caret());
  switch (key.AsSpecialKey()) {
    case SpecialKey::Left: return Leftward(field, key);
    case SpecialKey::Right: return Rightward(field, key);
    case SpecialKey::Home: return key.control ? 0 : text.LineOffsetToIndex({caret.line, 0});
    case SpecialKey::End:
      return key.control ? text.Length()
                         : text.LineOffsetToIndex({caret.line, text.Line(caret.line).Count()});
    case SpecialKey::PageUp: return text.LineOffsetToIndex(PageUpward(field, caret, key.control));
    case SpecialKey::PageDown: return text.LineOffsetToIndex(PageDownward(field, caret, key.control));
    case SpecialKey::Up:
    case SpecialKey::Down:
      if (key.control) return std::nullopt;
      return text.LineOffsetToIndex(
          {caret.line + (key.AsSpecialKey() == SpecialKey::Up ? -1 : 1), caret.offset});
    default: return std::nullopt;
  }
}

TextRange WordAround(const TextField& field, int index) {
  return {WordStart(field, index), WordEnd(field, index)};
}

}  // namespace lirra::CaretMovement
