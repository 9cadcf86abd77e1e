#include <algorithm>
#include <vector>

#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/values/char_text.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "text/editing/restrict_set.h"
#include "text/text_field.h"

namespace lirra {
namespace {

char16_t OtherCase(char16_t letter) { return letter ^ (u'a' - u'A'); }

// A letter that the font lacks or the set forbids gets a second chance in its other case.
template <typename HasGlyph>
std::optional<char16_t> AdmitTypedUnit(char16_t unit, const RestrictSet* set, HasGlyph hasGlyph) {
  const bool isLetter = CStr::IsAsciiLetter(unit);
  if (isLetter && !hasGlyph(unit)) unit = OtherCase(unit);
  if (!set || set->Allows(unit)) return hasGlyph(unit) ? std::optional(unit) : std::nullopt;
  if (isLetter && set->Allows(OtherCase(unit))) return OtherCase(unit);
  return std::nullopt;
}

}  // namespace

void TextField::SetRestrict(std::optional<std::string> description) {
  restrictText_ = std::move(description);
  restrictSet_ = restrictText_
                     ? std::make_unique<RestrictSet>(Text::ContentBytesToUnits(*restrictText_, version_))
                     : nullptr;
}

std::u16string TextField::AdmittedUnits(std::u16string units, TextSource source) {
  // An empty set forbids everything, but only fields with embedded fonts have ever looked at it.
  const bool isFiltered = source == TextSource::User
                              ? options.embeddedFonts || (restrictText_ && !restrictText_->empty())
                              : options.embeddedFonts && version_ < Text::kFirstUtf8Version;
  if (!isFiltered) return units;
  const CharacterRecord* font = options.embeddedFonts ? deviceText_.LookUpEmbeddedFont(newFormat) : nullptr;
  const auto hasGlyph = [&](char16_t unit) {
    return !options.embeddedFonts || DeviceText::HasGlyph(font, unit);
  };
  std::u16string admitted;
  for (const char16_t unit : units) {
    if (IsLineEnd(unit) || (source == TextSource::Program && hasGlyph(unit))) {
      admitted += unit;
    } else if (source == TextSource::User) {
      if (const std::optional<char16_t> typed = AdmitTypedUnit(unit, restrictSet_.get(), hasGlyph))
        admitted += *typed;
    }
  }
  return admitted;
}

void TextField::InsertText(std::string_view text, TextSource source) {
  InsertText(text, source, Relayout::Now);
}

bool TextField::InsertText(std::string_view text, TextSource source, Relayout relayout) {
  std::u16string units(Text::UpToZero(Text::ContentBytesToUnits(text, version_)));
  if (units.empty() && version_ < 8) return true;
  DeleteSelection();
  units = AdmittedUnits(std::move(units), source);
  const int index = caret_;
  if (source == TextSource::User) units.resize(MakeRoomForTyping(units.size()));
  if (units.empty()) return true;

  const std::optional<uint16_t> format = storage_.Intern(newFormat);
  const std::optional<uint16_t> paragraph = storage_.Intern(newParagraph);
  std::vector<TextChar> chars(std::min<size_t>(units.size(), TextStorage::kMaxLength - Length()));
  if (!format || !paragraph || chars.empty()) return false;
  for (size_t i = 0; i < chars.size(); ++i) chars[i] = {units[i], *format, *paragraph};

  const LinePosition at = storage_.IndexToLineOffset(index);
  const bool readTextWasCurrent = HasCurrentReadText();
  const int lastLine = storage_.Insert(at, chars);
  const int count = static_cast<int>(chars.size());
  if (readTextWasCurrent) SpliceReadText(ReadTextBytes({0, index}), 0, {index, index + count});
  images_.AdjustForInsert(index, count);
  layout_.InvalidateExtent();
  if (relayout == Relayout::Later) {
    anchor_ = caret_ = index + count;
    return true;
  }
  if (options.wordWrap || HasInlineImages()) RelayoutAfterInsert(at.line, lastLine);
  SetSelection(index + count, index + count, true);
  return true;
}

size_t TextField::MakeRoomForTyping(size_t count) {
  const LinePosition at = storage_.IndexToLineOffset(caret_);
  const size_t replaceable =
      player_.settings.insertMode ? 0 : storage_.Line(at.line).ContentCount() - at.offset;
  if (options.maxChars != 0)
    count = std::min(count, replaceable + std::max(options.maxChars, Length()) - Length());
  DeleteRange({caret_, caret_ + static_cast<int>(std::min(count, replaceable))});
  return count;
}

void TextField::DeleteRange(TextRange range) {
  range = {std::max(range.begin, 0), std::min(range.end, Length())};
  if (range.IsEmpty()) return;
  const InlineImages::List removed = images_.AdjustForDelete(range);
  const int line = storage_.IndexToLineOffset(range.begin).line;
  const bool joinsLines = storage_.IndexToLineOffset(range.end).line != line;
  const bool readTextWasCurrent = HasCurrentReadText();
  const size_t readAt = readTextWasCurrent ? ReadTextBytes({0, range.begin}) : 0;
  const size_t readBytes = readTextWasCurrent ? ReadTextBytes(range) : 0;
  storage_.Remove(range);
  if (readTextWasCurrent) SpliceReadText(readAt, readBytes, {});
  anchor_ = std::min(anchor_, Length());
  caret_ = std::min(caret_, Length());
  // What is left of the range's last line follows its first line, and may run into it even when that is
  // empty.
  RelayoutAfterEdit(line, line + joinsLines);
  images_.RemoveClips(removed);
}

}  // namespace lirra
