#include "text/html/html_reader.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "builtins/xml/xml_tokenizer.h"
#include "foundation/numbers/int_conversion.h"
#include "foundation/text/c_str.h"
#include "foundation/values/char_text.h"
#include "foundation/values/number_text.h"
#include "net/security/security_scope.h"
#include "player/player.h"
#include "text/html/html_entities.h"
#include "text/html/html_writer.h"
#include "text/text_field.h"

namespace lirra {
namespace {

constexpr int32_t kImagePlaceholderSize = 40;

TextAlign ParseHtmlAlign(std::string_view name) {
  if (CStr::EqualsNoCase(name, "right")) return TextAlign::Right;
  if (CStr::EqualsNoCase(name, "center")) return TextAlign::Center;
  return CStr::EqualsNoCase(name, "justify") ? TextAlign::Justify : TextAlign::Left;
}

void ReadFontAttributes(const XmlTag& tag, TextFormat& format) {
  constexpr uint32_t kOpaqueAlpha = 0xFF000000;
  if (const auto face = tag.GetAttribute("face")) format.SetFontName(*face);
  if (const auto digits = CStr::StartsWith(tag.GetAttribute("color").value_or(""), "#")) {
    if (const auto rgb = Number::ParseIntNarrow(*digits, 16, false))
      format.color = Rgba8::FromPixel(*rgb | kOpaqueAlpha);
  }
  if (const auto points = tag.GetAttributeInt("size")) {
    const bool isRelative = tag.GetAttribute("size")->find_first_of("+-") == 0;
    const int64_t size = int64_t{*points} * kTwipsPerPixel + (isRelative ? format.size : 0);
    format.size = static_cast<int32_t>(std::clamp<int64_t>(size, TextFormat::kMinSize, TextFormat::kMaxSize));
  }
}

void ReadSpacingAttributes(const XmlTag& tag, TextFormat& format) {
  if (const auto spacing = tag.GetAttributeNumber("letterspacing"))
    format.letterSpacing = RoundToInt32(*spacing * kTwipsPerPixel);
  if (const auto kerning = tag.GetAttributeInt("kerning")) format.style.kerning = *kerning != 0;
  if (tag.GetAttribute("kerning") == "true") format.style.kerning = true;
}

void ReadParagraphAttributes(const XmlTag& tag, ParagraphFormat& paragraph) {
  const auto readLength = [&tag](std::string_view name, int32_t& twips) {
    if (const auto points = tag.GetAttributeInt(name)) twips = *points * kTwipsPerPixel;
  };
  readLength("leftmargin", paragraph.leftMargin);
  readLength("rightmargin", paragraph.rightMargin);
  readLength("indent", paragraph.indent);
  readLength("blockindent", paragraph.blockIndent);
  readLength("leading", paragraph.leading);
  if (const auto stops = tag.GetAttribute("tabstops")) paragraph.ParseTabStops(*stops);
}

// Returns the tag as it is written back.
std::string ReadImageAttributes(const XmlTag& tag, InlineImage& image) {
  std::string markup = "<IMG";
  const auto readText = [&](std::string_view name) {
    const std::optional<std::string_view> value = tag.GetAttribute(name);
    if (value) AppendHtmlAttribute(markup, name, *value);
    return value;
  };
  const auto readPixels = [&](std::string_view name, int32_t& pixels) {
    const std::optional<int32_t> value = tag.GetAttributeInt(name);
    if (value) AppendHtmlAttribute(markup, name, std::to_string(pixels = *value));
  };
  image.source = *readText("SRC");
  readPixels("WIDTH", image.width);
  readPixels("HEIGHT", image.height);
  readText("ALT");
  image.id = readText("ID");
  if (const auto align = tag.GetAttribute("align")) {
    image.alignsRight = *align == "right";
    AppendHtmlAttribute(markup, "ALIGN", image.alignsRight ? "right" : "left");
  }
  readPixels("VSPACE", image.vspace);
  readPixels("HSPACE", image.hspace);
  return markup + ">";
}

}  // namespace

HtmlReader::HtmlReader(TextField& field) : field_(field), version_(field.ContentVersion()) {}

void HtmlReader::Read(std::string_view html) {
  Player& player = field_.GetPlayer();
  const SecurityScope scope(player, field_.Context());
  XmlTokenizer tokenizer(html, {.version = version_,
                                .useCodepage = player.UseCodepage(),
                                .skipWhite = version_ == 6 || version_ == 7,
                                .condenseWhite = field_.options.condenseWhite});
  ResetFormats();
  for (XmlTag tag; !isFull_ && tokenizer.NextToken(tag, kHtmlEntities) == XmlStatus::Ok;) {
    if (tag.kind == XmlTokenKind::Text) ReadText(tag.name);
    if (tag.kind != XmlTokenKind::Tag) continue;
    const std::string name = CStr::ToLowerAscii(tag.name);
    name.starts_with('/') ? ReadEndTag(name.substr(1)) : ReadStartTag(tag, name);
  }
  // A symbol without a size in its tag must be there before text can flow around it.
  field_.images_.PlaceClips();
  if (LaysOutAtEnd()) field_.RewrapFrom(0);
}

void HtmlReader::ResetFormats() {
  const FieldDefinition& definition = field_.definition_;
  if (field_.GetDisplayObject() && (version_ < 8 || definition.isFromFile)) {
    definition.ApplyTo(field_.newFormat, field_.options.html);
    if (version_ >= 8) {
      definition.ApplyTo(field_.newParagraph);
    } else {
      field_.newParagraph.align = TextAlign::Left;
    }
  }
  carry_ = field_.newFormat;
}

bool HtmlReader::LaysOutAtEnd() const { return version_ >= 8 || field_.HasInlineImages(); }

void HtmlReader::Insert(std::string_view text) {
  using enum TextField::Relayout;
  if (IsHidden()) return;
  // A style sheet's scripts may have moved the caret.
  field_.anchor_ = field_.caret_ = field_.Length();
  if (!field_.InsertText(text, TextSource::Program, LaysOutAtEnd() ? Later : Now)) isFull_ = true;
}

void HtmlReader::InsertLineFeed() {
  if (field_.options.multiline || version_ < 7) Insert("\n");
}

void HtmlReader::ReadText(std::string_view text) {
  if (IsHidden()) return;
  if (version_ >= 8 && field_.options.condenseWhite) {
    const char16_t last = field_.Storage().CharAt(field_.Length() - 1);
    if (last == 0 || last == u' ' || last == u'\t' || IsLineEnd(last)) text = Text::SkipBlanks(text);
  }
  Insert(text);
  hasText_ = true;
}

void HtmlReader::Push(const std::string& name) {
  const size_t paragraphs = name == "p" ? open_.back().paragraphs + 1 : 0;
  open_.push_back({name, field_.newFormat, field_.newParagraph,
                   IsHidden() ? TextDisplay::None : TextDisplay::Block, false, false, paragraphs});
}

void HtmlReader::Pop() {
  field_.newFormat = std::move(open_.back().outerFormat);
  field_.newParagraph = std::move(open_.back().outerParagraph);
  open_.pop_back();
}

bool HtmlReader::ApplyStyle(std::string_view selector) {
  const ScriptTextFormat* style = field_.StyleLookup(selector);
  if (!style) return false;
  style->ApplyToFormat(field_.newFormat, version_);
  style->ApplyToParagraph(field_.newParagraph);
  const bool isInsideHidden = open_[open_.size() - 2].display == TextDisplay::None;
  if (!isInsideHidden) open_.back().display = style->display;
  return open_.back().styled = true;
}

// True when the tag names a class, whether or not there is a style for it.
bool HtmlReader::ApplyClass(const XmlTag& tag) {
  const std::optional<std::string_view> name = tag.GetAttribute("class");
  if (name) ApplyStyle("." + std::string(*name));
  return name.has_value();
}

void HtmlReader::ReadStartTag(const XmlTag& tag, const std::string& name) {
  if (name == "br") return InsertLineFeed();
  if (name == "sbr") return Insert("\r");
  if (name == "tab") return Insert("\t");
  if (name == "img") return ReadImage(tag);
  if (name == "li") return OpenListItem(tag);

  Push(name);
  TextFormat& format = field_.newFormat;
  if (name == "p") {
    OpenParagraph(tag);
  } else if (name == "a") {
    OpenLink(tag);
  } else if (name == "font") {
    ReadFontAttributes(tag, format);
    if (version_ >= 8) ReadSpacingAttributes(tag, format);
  } else if (name == "b" || name == "i" || name == "u") {
    (name == "b" ? format.style.bold : name == "i" ? format.style.italic : format.style.underline) = true;
  } else if (name == "textformat") {
    ReadParagraphAttributes(tag, field_.newParagraph);
  } else if (name == "span") {
    ApplyClass(tag);
  } else if (ApplyStyle(tag.name)) {
    open_.back().isCustom = blockPending_ = true;
  } else {
    Pop();
  }
}

void HtmlReader::OpenParagraph(const XmlTag& tag) {
  if (!ApplyStyle("p")) ApplyStyle("body");
  ApplyClass(tag);
  if (const auto align = tag.GetAttribute("align")) field_.newParagraph.align = ParseHtmlAlign(*align);
  blockPending_ = true;
}

void HtmlReader::OpenLink(const XmlTag& tag) {
  ApplyStyle("a");
  if (!ApplyClass(tag)) ApplyStyle("A:link");
  if (const auto url = tag.GetAttribute("href")) field_.newFormat.SetUrl(*url, version_ >= 8);
  if (const auto target = tag.GetAttribute("target")) field_.newFormat.SetTarget(*target);
}

void HtmlReader::OpenListItem(const XmlTag& tag) {
  if (field_.Length() > 0 && !IsLineEnd(field_.Storage().CharAt(field_.Length() - 1))) InsertLineFeed();
  Push("li");
  ApplyStyle("li");
  ApplyClass(tag);
  field_.newParagraph.bullet = true;
}

void HtmlReader::ReadImage(const XmlTag& tag) {
  if (version_ < 7 || !tag.GetAttribute("src") || IsHidden()) return;
  InlineImage& image = *field_.GetPlayer().gc.New<InlineImage>();
  image.index = field_.Length();
  image.beforeAnyText = !hasText_;
  image.link = {std::string(field_.newFormat.Url()), field_.newFormat.Target()};
  Push("img");
  field_.newFormat.SetImageTag(ReadImageAttributes(tag, image));
  field_.newFormat.size = kImagePlaceholderSize;
  Insert(" ");
  Pop();
  if (!isFull_) field_.images_.Append(image);
}

void HtmlReader::EndBlock() {
  if (!std::exchange(blockPending_, false)) return;
  field_.newFormat = carry_;
  InsertLineFeed();
}

// The end of a paragraph takes back none of its formats. The field's own HTML puts paragraphs inside
// TEXTFORMAT, so that element's end takes back the formats of the paragraphs in it as well as its own: else
// the field would not read back what it writes.
void HtmlReader::EndParagraphsIn(const std::string& name) {
  const size_t paragraphs = open_.back().paragraphs;
  if (paragraphs == 0 || open_[open_.size() - 1 - paragraphs].name != name) return;
  for (size_t i = 0; i < paragraphs; ++i) Pop();
}

void HtmlReader::ReadEndTag(const std::string& name) {
  if (name == "textformat") EndParagraphsIn(name);
  const Element& innermost = open_.back();
  const bool matches = open_.size() > 1 && innermost.name == name;
  if (name == "font" || name == "span" || (matches && innermost.styled && name != "a"))
    carry_ = field_.newFormat;
  if (name == "p" || (matches && innermost.isCustom && innermost.display != TextDisplay::Inline)) EndBlock();
  if (!matches || name == "p") return;
  if (name == "li") InsertLineFeed();
  Pop();
}

}  // namespace lirra
