#include "text/html/html_writer.h"

#include <cstdio>
#include <utility>

#include "foundation/geometry/point.h"
#include "foundation/text/c_str.h"
#include "foundation/values/number_text.h"
#include "text/html/html_entities.h"
#include "text/storage/content_bytes.h"

namespace lirra {
namespace {

// A long URL is written again for every run of its link.
constexpr size_t kMaxHtmlSize = size_t{1} << 28;

std::string HtmlColorText(Rgba8 color) {
  char text[sizeof "#RRGGBB"];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.red, color.green, color.blue);
  return text;
}

std::string_view HtmlAlignName(TextAlign align) {
  constexpr std::string_view kNames[] = {"LEFT", "RIGHT", "CENTER", "JUSTIFY"};
  return align <= TextAlign::Justify ? kNames[static_cast<int>(align)] : "";
}

// Those in which the format differs from the one before it.
std::string FontAttributes(const TextFormat& format, const TextFormat* before) {
  constexpr double kPixelsPerTwip = 0.05;
  std::string text;
  if (!before || !CStr::EqualsNoCase(format.FontName(), before->FontName()))
    AppendHtmlAttribute(text, "FACE", format.FontName());
  if (!before || format.size != before->size)
    AppendHtmlAttribute(text, "SIZE", std::to_string(format.size / kTwipsPerPixel));
  if (!before || format.color != before->color)
    AppendHtmlAttribute(text, "COLOR", HtmlColorText(format.color));
  if (!before || format.letterSpacing != before->letterSpacing) {
    AppendHtmlAttribute(text, "LETTERSPACING", Number::ToText(format.letterSpacing * kPixelsPerTwip));
  }
  if (!before || format.style.kerning != before->style.kerning)
    AppendHtmlAttribute(text, "KERNING", format.style.kerning ? "1" : "0");
  return text;
}

}  // namespace

void AppendHtmlAttribute(std::string& html, std::string_view name, std::string_view value) {
  html.append(" ").append(name).append("=\"");
  for (const char c : value) html.append(c == '"' ? "&quot;" : c == '<' ? "&lt;" : std::string_view(&c, 1));
  html += '"';
}

std::string HtmlWriter::Write(TextRange range) && {
  isFontOpen_.resize(storage_.Formats().Size());
  for (int index = 0; index < storage_.LineCount(); ++index) {
    const TextLine& line = storage_.Line(index);
    if (line.place.imageMargins != ImageMargins() && !line.chars.empty())
      paragraphsBesideImages_.insert(line.chars.front().paragraph);
  }
  storage_.ForEachChar(range, [this](TextChar c) {
    if (html_.size() < kMaxHtmlSize) WriteChar(c);
  });
  if (!paragraphEndTag_.empty()) CloseParagraph();
  CloseTextFormat();
  return std::move(html_);
}

void HtmlWriter::WriteChar(TextChar c) {
  if (paragraphEndTag_.empty()) OpenParagraph(c.paragraph);
  if (format_ != c.format) OpenFormat(c.format);
  if (IsLineEnd(c.code)) return CloseParagraph();
  for (const XmlEntity& entity : kHtmlEntities) {
    if (c.code != static_cast<uint8_t>(entity.character)) continue;
    html_.append("&").append(entity.name).append(";");
    return;
  }
  AppendContentBytes(html_, c.code, version_);
}

void HtmlWriter::OpenParagraph(uint16_t index) {
  const ParagraphFormat& paragraph = storage_.Paragraphs()[index];
  CloseTextFormat();
  if (version_ >= 6 && (!paragraph.IsDefault() || paragraphsBesideImages_.contains(index)))
    OpenTextFormat(paragraph);
  if (version_ >= 6 && paragraph.bullet) {
    html_ += "<LI>";
    paragraphEndTag_ = "</LI>";
  } else {
    html_.append("<P ALIGN=\"").append(HtmlAlignName(paragraph.align)).append("\">");
    paragraphEndTag_ = "</P>";
  }
}

void HtmlWriter::OpenTextFormat(const ParagraphFormat& paragraph) {
  const std::pair<std::string_view, int32_t> lengths[] = {{"LEFTMARGIN", paragraph.leftMargin},
                                                          {"RIGHTMARGIN", paragraph.rightMargin},
                                                          {"INDENT", paragraph.indent},
                                                          {"LEADING", paragraph.leading},
                                                          {"BLOCKINDENT", paragraph.blockIndent}};
  html_ += "<TEXTFORMAT";
  for (const auto& [name, twips] : lengths) {
    if (twips != 0) AppendHtmlAttribute(html_, name, std::to_string(twips / kTwipsPerPixel));
  }
  if (!paragraph.TabStops().empty()) AppendHtmlAttribute(html_, "TABSTOPS", paragraph.TabStopsText());
  html_ += '>';
  inTextFormat_ = true;
}

void HtmlWriter::CloseParagraph() {
  CloseFormat();
  format_.reset();
  while (!fonts_.empty()) CloseFont();
  html_ += std::exchange(paragraphEndTag_, {});
}

void HtmlWriter::CloseTextFormat() {
  if (std::exchange(inTextFormat_, false)) html_ += "</TEXTFORMAT>";
}

void HtmlWriter::OpenFormat(uint16_t index) {
  CloseFormat();
  SwitchFont(index);
  format_ = index;
  const TextFormat& format = storage_.Formats()[index];
  if (version_ < 8) html_ += format.ImageTag();
  if (!format.Url().empty()) {
    html_ += "<A";
    AppendHtmlAttribute(html_, "HREF", format.Url());
    AppendHtmlAttribute(html_, "TARGET", format.Target());
    html_ += '>';
  }
  if (version_ >= 8) html_ += format.ImageTag();
  if (format.style.bold) html_ += "<B>";
  if (format.style.italic) html_ += "<I>";
  if (format.style.underline) html_ += "<U>";
}

void HtmlWriter::SwitchFont(uint16_t index) {
  const std::string attributes =
      FontAttributes(storage_.Formats()[index], format_ ? &storage_.Formats()[*format_] : nullptr);
  if (attributes.empty()) return;
  if (isFontOpen_[index]) {
    while (fonts_.back() != index) CloseFont();
    return;
  }
  fonts_.push_back(index);
  isFontOpen_[index] = true;
  html_.append("<FONT").append(attributes).append(">");
}

void HtmlWriter::CloseFont() {
  isFontOpen_[fonts_.back()] = false;
  fonts_.pop_back();
  html_ += "</FONT>";
}

void HtmlWriter::CloseFormat() {
  if (!format_) return;
  const TextFormat& format = storage_.Formats()[*format_];
  if (format.style.underline) html_ += "</U>";
  if (format.style.italic) html_ += "</I>";
  if (format.style.bold) html_ += "</B>";
  if (!format.Url().empty()) html_ += "</A>";
}

}  // namespace lirra
