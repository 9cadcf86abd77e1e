#include "text/field/field_definition.h"

#include "foundation/bytes/byte_reader.h"
#include "foundation/text/text_encoding.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"

namespace lirra {
namespace {

enum class FieldFlag {
  HasFont,
  HasMaxChars,
  HasColor,
  ReadOnly,
  Password,
  Multiline,
  WordWrap,
  HasText,
  EmbeddedFonts,
  Html,
  WasStatic,
  Border,
  NotSelectable,
  HasLayout,
  AutoSize,
};

constexpr std::string_view kDefaultFieldFont = "Times New Roman";
constexpr int32_t kDefaultFieldFontSize = 240;
constexpr uint8_t kLatinLanguage = 1;
constexpr uint8_t kJapaneseLanguage = 2;

// What a details tag says about a font of the first form.
struct FontDetails {
  static constexpr uint8_t kBold = 0x02;
  static constexpr uint8_t kItalic = 0x04;
  static constexpr uint8_t kEncodingBits = 0xF0;
  static constexpr uint8_t kDoubleByteEncoding = 0x20;
  static constexpr uint8_t kJapanese = 0x40;

  explicit FontDetails(const FontCharacter& font) {
    ByteReader reader(font.details.Bytes());
    name = reader.ReadText(reader.ReadU8());
    flags = reader.ReadU8();
    language = font.detailsCode == TagCode::FontDetails62 ? reader.ReadU8()
               : flags & kJapanese                        ? kJapaneseLanguage
                                                          : kLatinLanguage;
  }

  std::string_view name;
  uint8_t flags;
  uint8_t language;
};

const CharacterRecord* FindFieldFont(const FieldDefinition& definition) {
  const Movie* movie =
      definition.character && definition.fontId != 0 ? definition.character->GetMovie() : nullptr;
  const CharacterRecord* record = movie ? movie->FindCharacter(definition.fontId) : nullptr;
  return record && record->As<FontCharacter>() ? record : nullptr;
}

bool DescribesItself(const CharacterRecord& font) {
  return font.tagCode == TagCode::Font48 || font.tagCode == TagCode::Font75;
}

ParagraphFormat ReadFieldLayout(ByteReader& reader) {
  ParagraphFormat layout;
  layout.align = static_cast<TextAlign>(reader.ReadU8());
  layout.leftMargin = reader.ReadU16();
  layout.rightMargin = reader.ReadU16();
  layout.indent = reader.ReadS16();
  layout.leading = reader.ReadS16();
  return layout;
}

}  // namespace

FieldDefinition FieldDefinition::Read(const CharacterRecord& character) {
  FieldDefinition definition;
  definition.character = character.shared_from_this();
  definition.isFromFile = static_cast<bool>(character.body);
  ByteReader reader(character.body.Bytes());
  const auto has = [flags = reader.ReadU16()](FieldFlag flag) {
    return (flags >> static_cast<int>(flag) & 1) != 0;
  };

  TextFieldOptions& options = definition.options;
  options.readOnly = has(FieldFlag::ReadOnly);
  options.password = has(FieldFlag::Password);
  options.multiline = has(FieldFlag::Multiline);
  options.wordWrap = has(FieldFlag::WordWrap);
  options.embeddedFonts = has(FieldFlag::EmbeddedFonts);
  options.html = has(FieldFlag::Html);
  options.border = options.background = has(FieldFlag::Border);
  options.selectable = !has(FieldFlag::NotSelectable);
  if (has(FieldFlag::AutoSize)) definition.autoSize = AutoSize::Left;

  if (has(FieldFlag::HasFont)) {
    definition.fontId = reader.ReadU16();
    definition.fontHeight = reader.ReadU16();
  }
  if (has(FieldFlag::HasColor))
    definition.color = {reader.ReadU8(), reader.ReadU8(), reader.ReadU8(), reader.ReadU8()};
  if (has(FieldFlag::HasMaxChars)) options.maxChars = reader.ReadU16();
  if (has(FieldFlag::HasLayout)) definition.layout = ReadFieldLayout(reader);
  definition.variableName = reader.ReadCString();
  if (has(FieldFlag::HasText)) definition.initialText = reader.ReadCString();
  return definition;
}

void FieldDefinition::ApplyTo(TextFormat& format, bool html) const {
  format.SetUrl({}, false);
  format.SetTarget({});
  format.color = color;
  if (fontHeight) format.size = *fontHeight;
  if (fontId == 0) {
    format.SetFontName(kDefaultFieldFont);
    format.size = kDefaultFieldFontSize;
    format.style = {};
    format.SetImageTag({});
  }
  const CharacterRecord* record = FindFieldFont(*this);
  if (!record) return;
  const FontCharacter& font = *record->As<FontCharacter>();
  if (DescribesItself(*record)) {
    format.SetFontName(font.name);
    format.style = {.bold = font.flags.bold && !html,
                    .italic = font.flags.italic && !html,
                    .doubleByte = font.flags.doubleByte};
  } else if (font.details) {
    const FontDetails details(font);
    format.SetFontName(details.name);
    format.style = {
        .bold = (details.flags & FontDetails::kBold) && !html,
        .italic = (details.flags & FontDetails::kItalic) && !html,
        .doubleByte = (details.flags & FontDetails::kEncodingBits) == FontDetails::kDoubleByteEncoding};
  }
}

void FieldDefinition::ApplyTo(ParagraphFormat& paragraph) const {
  if (!layout) return;
  paragraph.align = layout->align;
  paragraph.leftMargin = layout->leftMargin;
  paragraph.rightMargin = layout->rightMargin;
  paragraph.indent = layout->indent;
  paragraph.leading = layout->leading;
}

uint8_t FieldDefinition::FontLanguageCode(int version) const {
  const CharacterRecord* record = FindFieldFont(*this);
  if (!record) return kLatinLanguage;
  const FontCharacter& font = *record->As<FontCharacter>();
  if (!DescribesItself(*record)) return font.details ? FontDetails(font).language : kLatinLanguage;
  if (version >= Text::kFirstUtf8Version) return font.language;
  return font.flags.doubleByte ? kJapaneseLanguage : kLatinLanguage;
}

}  // namespace lirra
