#include "render/static_text/static_text.h"

#include <algorithm>
#include <span>

#include "platform/code_page.h"
#include "player/movie/character_record.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/static_text/font.h"
#include "render/static_text/static_text_reader.h"
#include "render/text_selection.h"

namespace lirra {
namespace {

// The character codes of a font's glyphs.
struct GlyphCodeTable {
  std::optional<char16_t> CodeOf(uint32_t glyph) const {
    if (glyph >= bytes.size() / (wide ? 2 : 1)) return std::nullopt;
    return wide ? bytes[2 * glyph] | bytes[2 * glyph + 1] << 8 : bytes[glyph];
  }

  std::u16string ToCharacters(const std::u16string& codes) const {
    if (wide && !japanese) return codes;
    std::string text;
    for (const char16_t code : codes) {
      if (code > 0xFF) text += static_cast<char>(code >> 8);
      text += static_cast<char>(code);
    }
    return CodePage::ToUtf16(text, japanese ? CodePage::kJapanese : CodePage::System());
  }

  std::span<const uint8_t> bytes;
  bool wide;
  bool japanese;
};

// A font of the first form has its codes in a tag of their own, after its name and flags.
GlyphCodeTable CodeTableInDetails(const CharacterRecord& record, const FontCharacter& font) {
  constexpr uint8_t kWideCodes = 0x01;
  constexpr uint8_t kJapaneseCodes = 0x20;
  MovieStream stream(font.details.Bytes());
  stream.Skip(stream.ReadU8());
  const uint8_t flags = stream.ReadU8();
  if (font.detailsCode == TagCode::FontDetails62 && record.ContentVersion() >= 6)
    stream.ReadU8();  // The language.
  return {stream.ReadBytes(stream.Limit()), (flags & kWideCodes) != 0, (flags & kJapaneseCodes) != 0};
}

std::optional<GlyphCodeTable> CodeTableOf(const CharacterRecord* record) {
  if (!record) return std::nullopt;
  const FontCharacter& font = *record->As<FontCharacter>();
  if (record->tagCode == TagCode::Font)
    return font.details ? std::optional(CodeTableInDetails(*record, font)) : std::nullopt;
  if (font.codeTable == 0) return std::nullopt;
  const int64_t size = font.glyphCount * (font.flags.wideCodes ? 2 : 1);
  return GlyphCodeTable{MovieStream(record->body.From(font.codeTable)).ReadBytes(size), font.flags.wideCodes,
                        font.flags.doubleByte};
}

std::optional<std::u16string> CharactersOfGlyphs(const GlyphCodeTable& table,
                                                 std::span<const uint32_t> glyphs) {
  std::u16string codes;
  for (const uint32_t glyph : glyphs) {
    const std::optional<char16_t> code = table.CodeOf(glyph);
    if (!code) return std::nullopt;
    codes += *code;
  }
  std::u16string characters = table.ToCharacters(codes);
  if (characters.size() != codes.size()) return std::nullopt;
  return characters;
}

std::optional<std::u16string> ReadRecordCharacters(StaticTextReader& reader, const GlyphCodeTable& table) {
  std::vector<uint32_t> glyphs;
  while (const std::optional<GlyphEntry> glyph = reader.NextGlyph()) glyphs.push_back(glyph->index);
  return CharactersOfGlyphs(table, glyphs);
}

}  // namespace

std::u16string GlyphText::WithLineEndings(size_t first, size_t last) const {
  std::u16string text;
  for (size_t i = first; i <= last && i < characters.size(); ++i) {
    text += characters[i];
    const auto [from, to] = std::equal_range(lineStarts.begin(), lineStarts.end(), i + 1);
    // Empty lines count only between two characters.
    text.append(i < last ? to - from : from != to, u'\n');
  }
  return text;
}

std::vector<StaticGlyph> StaticText::Glyphs(const DisplayObject& text, size_t count) {
  StaticTextReader reader(*text.character, text.GetPlayer().MatrixVersion());
  const Matrix toParent = Matrix::Concat(reader.TextMatrix(), text.matrix);
  const TextSelection* selection = text.Ext().textSelection.get();
  std::vector<StaticGlyph> glyphs;
  while (reader.NextRecord()) {
    const CharacterRecord* font = reader.GetFont();
    for (int index = 0; const std::optional<GlyphEntry> glyph = reader.NextGlyph(); ++index) {
      if (glyphs.size() == count) return glyphs;
      glyphs.push_back({font ? font->shared_from_this() : nullptr, reader.Color(), reader.Height(), index,
                        selection && selection->IsSelected(glyphs.size()),
                        Matrix::Concat(reader.GlyphMatrix(), toParent),
                        font ? Font::GlyphBox(*font, glyph->index) : std::nullopt});
      reader.Advance(*glyph);
    }
  }
  return glyphs;
}

std::optional<std::u16string> StaticText::CharactersOf(const CharacterRecord* font,
                                                       std::span<const uint32_t> glyphs) {
  const std::optional<GlyphCodeTable> table = CodeTableOf(font);
  return table ? CharactersOfGlyphs(*table, glyphs) : std::nullopt;
}

std::optional<GlyphText> StaticText::GetGlyphText(const DisplayObject& text) {
  StaticTextReader reader(*text.character, text.GetPlayer().MatrixVersion());
  GlyphText result;
  std::optional<int32_t> previousY;
  while (reader.NextRecord()) {
    const std::optional<GlyphCodeTable> table = CodeTableOf(reader.GetFont());
    if (!table) return previousY ? std::optional(result) : std::nullopt;
    if (previousY && *previousY + reader.Height() < reader.Position().y)
      result.lineStarts.push_back(result.characters.size());
    previousY = reader.Position().y;
    const std::optional<std::u16string> characters = ReadRecordCharacters(reader, *table);
    if (!characters || result.characters.size() + characters->size() > kMaxLength) return std::nullopt;
    result.characters += *characters;
  }
  return result;
}

}  // namespace lirra
