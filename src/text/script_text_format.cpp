#include "text/script_text_format.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "foundation/numbers/int_conversion.h"
#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/values/script_string.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// In the order of TextAlign.
constexpr std::string_view kAlignNames[] = {"left", "right", "center", "justify"};

int32_t WholePixels(int32_t twips) { return twips / kTwipsPerPixel; }

std::string BytesForField(const ScriptString& string, int version) {
  return version >= Text::kFirstUtf8Version ? std::string(string.Utf8()) : string.ToCString();
}

template <typename T>
void UnsetUnlessEqual(std::optional<T>& property, const T& value) {
  if (property != value) property.reset();
}

void ApplyLength(const std::optional<int32_t>& pixels, int32_t& twips) {
  if (pixels) twips = *pixels * kTwipsPerPixel;
}

}  // namespace

void ScriptTextFormat::SetAlign(std::string_view name) {
  for (size_t code = 0; code < std::size(kAlignNames); ++code) {
    if (CStr::EqualsNoCase(name, kAlignNames[code])) align = static_cast<TextAlign>(code);
  }
}

std::optional<std::string_view> ScriptTextFormat::AlignName() const {
  if (!align) return std::nullopt;
  const auto code = static_cast<size_t>(*align);
  return kAlignNames[code < std::size(kAlignNames) ? code : 0];
}

void ScriptTextFormat::FromTextFormat(const TextFormat& format, int version) {
  Gc& gc = Gc::Of(this);
  font = ScriptString::FromCString(gc, format.FontName(), version);
  url = ScriptString::FromCString(gc, format.Url(), version);
  target = ScriptString::FromCString(gc, format.Target(), version);
  size = WholePixels(format.size);
  color = format.color.ToRgb();
  bold = format.style.bold;
  italic = format.style.italic;
  underline = format.style.underline;
  kerning = format.style.kerning;
  letterSpacing = format.letterSpacing * kPixelsPerTwip;
}

void ScriptTextFormat::FromParagraphFormat(const ParagraphFormat& paragraph) {
  align = paragraph.align;
  leftMargin = WholePixels(paragraph.leftMargin);
  rightMargin = WholePixels(paragraph.rightMargin);
  indent = WholePixels(paragraph.indent);
  blockIndent = WholePixels(paragraph.blockIndent);
  leading = WholePixels(paragraph.leading);
  tabStops.emplace(paragraph.TabStops().begin(), paragraph.TabStops().end());
  bullet = paragraph.bullet;
}

void ScriptTextFormat::MergeFormat(const TextFormat& first, const TextFormat& other) {
  if (font && other.FontName() != first.FontName()) font = nullptr;
  if (url && other.Url() != first.Url()) url = nullptr;
  if (target && other.Target() != first.Target()) target = nullptr;
  UnsetUnlessEqual(size, WholePixels(other.size));
  UnsetUnlessEqual(color, other.color.ToRgb());
  UnsetUnlessEqual(bold, other.style.bold);
  UnsetUnlessEqual(italic, other.style.italic);
  UnsetUnlessEqual(underline, other.style.underline);
  UnsetUnlessEqual(kerning, other.style.kerning);
  UnsetUnlessEqual(letterSpacing, other.letterSpacing * kPixelsPerTwip);
}

void ScriptTextFormat::MergeParagraph(const ParagraphFormat& other) {
  UnsetUnlessEqual(align, other.align);
  UnsetUnlessEqual(leftMargin, WholePixels(other.leftMargin));
  UnsetUnlessEqual(rightMargin, WholePixels(other.rightMargin));
  UnsetUnlessEqual(indent, WholePixels(other.indent));
  UnsetUnlessEqual(blockIndent, WholePixels(other.blockIndent));
  UnsetUnlessEqual(leading, WholePixels(other.leading));
  UnsetUnlessEqual(bullet, other.bullet);
  const std::span<const int32_t> stops = other.TabStops();
  if (tabStops && !std::equal(stops.begin(), stops.end(), tabStops->begin(), tabStops->end()))
    tabStops.reset();
}

void ScriptTextFormat::FromRange(const TextField& field, TextRange range) {
  const TextStorage& storage = field.Storage();
  range.begin = std::max(range.begin, 0);
  const TextChar* start = range.IsEmpty() ? nullptr : storage.Find(range.begin);
  if (!start) return;
  const TextFormat& first = storage.Formats()[start->format];
  FromTextFormat(first, field.ContentVersion());
  FromParagraphFormat(storage.Paragraphs()[start->paragraph]);
  TextChar previous = *start;
  storage.ForEachChar(range, [&](TextChar c) {
    if (c.format != previous.format) MergeFormat(first, storage.Formats()[c.format]);
    if (c.paragraph != previous.paragraph) MergeParagraph(storage.Paragraphs()[c.paragraph]);
    previous = c;
  });
}

void ScriptTextFormat::FromNewTextFormat(const TextField& field) {
  FromTextFormat(field.newFormat, field.ContentVersion());
  FromParagraphFormat(field.newParagraph);
}

void ScriptTextFormat::ApplyToFormat(TextFormat& format, int version) const {
  if (font) format.SetFontName(BytesForField(*font, version));
  if (url) format.SetUrl(BytesForField(*url, version), version >= 8);
  if (target) format.SetTarget(BytesForField(*target, version));
  if (size) {
    format.size = std::clamp(*size, WholePixels(TextFormat::kMinSize), WholePixels(TextFormat::kMaxSize)) *
                  kTwipsPerPixel;
  }
  if (color) format.color = Rgba8::FromRgb(*color);
  if (letterSpacing) format.letterSpacing = RoundToInt32(*letterSpacing * kTwipsPerPixel);
  format.style.bold = bold.value_or(format.style.bold);
  format.style.italic = italic.value_or(format.style.italic);
  format.style.underline = underline.value_or(format.style.underline);
  format.style.kerning = kerning.value_or(format.style.kerning);
}

void ScriptTextFormat::ApplyToParagraph(ParagraphFormat& paragraph) const {
  paragraph.align = align.value_or(paragraph.align);
  paragraph.bullet = bullet.value_or(paragraph.bullet);
  ApplyLength(leftMargin, paragraph.leftMargin);
  ApplyLength(rightMargin, paragraph.rightMargin);
  ApplyLength(indent, paragraph.indent);
  ApplyLength(blockIndent, paragraph.blockIndent);
  ApplyLength(leading, paragraph.leading);
  if (tabStops) paragraph.SetTabStops(*tabStops);
}

void ScriptTextFormat::ApplyToRange(TextField& field, TextRange range) const {
  field.RestyleRange(range, [&](TextFormat& format, ParagraphFormat& paragraph) {
    ApplyToFormat(format, field.ContentVersion());
    ApplyToParagraph(paragraph);
  });
}

void ScriptTextFormat::ApplyToNewTextFormat(TextField& field) const {
  ApplyToFormat(field.newFormat, field.ContentVersion());
  ApplyToParagraph(field.newParagraph);
}

}  // namespace lirra
