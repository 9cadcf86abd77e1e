// The tags that define embedded fonts and add names, metrics and alignment zones to them.

#include <algorithm>

#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/tag_dispatcher.h"
#include "player/player.h"
#include "render/static_text/font.h"

namespace lirra {
namespace {

constexpr int kFontMetricsBytes = 6;
constexpr int kZoneBytes = 4;

constexpr bool HasBit(unsigned flags, int bit) { return (flags >> bit & 1) != 0; }

FontFlags DecodeFontFlags(uint8_t bits) {
  return {.bold = HasBit(bits, 0),
          .italic = HasBit(bits, 1),
          .wideCodes = HasBit(bits, 2),
          .wideOffsets = HasBit(bits, 3),
          .wholePixelAdvances = HasBit(bits, 5),
          .doubleByte = HasBit(bits, 6),
          .hasLayout = HasBit(bits, 7)};
}

// For fonts from before the language byte.
uint8_t ImpliedLanguage(bool doubleByte) { return doubleByte ? 2 : 1; }

std::string ReadFontName(MovieStream& stream) {
  const int length = stream.ReadU8();
  const int32_t end = stream.Position() + length;
  const auto bytes = stream.ReadBytes(length);
  stream.Seek(end);
  return {bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)};
}

uint16_t ReadGlyphCode(MovieStream& stream, const FontCharacter& font) {
  return font.flags.wideCodes ? stream.ReadU16() : stream.ReadU8();
}

// The entry after the glyph offsets leads to the code table, and the layout follows that.
void LocateFontTables(MovieStream stream, FontCharacter& font) {
  const int64_t offsetTable = stream.Position();
  stream.Skip(font.glyphCount * (font.flags.wideOffsets ? 4 : 2));
  const int64_t codeTable = offsetTable + (font.flags.wideOffsets ? stream.ReadU32() : stream.ReadU16());
  const int64_t layout = codeTable + font.glyphCount * (font.flags.wideCodes ? 2 : 1);
  if (stream.TagBytesLeft() < 0 || layout > stream.TagEnd()) return;
  font.codeTable = static_cast<int32_t>(codeTable);
  if (font.flags.hasLayout && layout + kFontMetricsBytes + font.glyphCount * 2 <= stream.TagEnd()) {
    font.layout = static_cast<int32_t>(layout);
  }
}

void ReadBoundsAndKerning(MovieStream stream, FontCharacter& font) {
  stream.Seek(font.layout + kFontMetricsBytes + font.glyphCount * 2);
  while (font.glyphBounds.size() < font.glyphCount && stream.TagBytesLeft() > 0) {
    font.glyphBounds.push_back(stream.ReadRect());
  }
  for (int count = stream.ReadU16(); count > 0; --count) {
    const uint16_t first = ReadGlyphCode(stream, font);
    const uint16_t second = ReadGlyphCode(stream, font);
    const int16_t adjustment = stream.ReadS16();
    if (stream.TagBytesLeft() < 0) return;
    font.kerning[FontCharacter::KerningKey(first, second)] = adjustment;
  }
}

}  // namespace

void TagDispatcher::DefineFontWithLayout() {
  CharacterRecord* record = Define(CharacterType::Font);
  if (!record) return;
  FontCharacter& font = *record->As<FontCharacter>();
  font.flags = DecodeFontFlags(stream_.ReadU8());
  const uint8_t language = std::max<uint8_t>(stream_.ReadU8(), 1);
  font.language = movie_.ContentVersion() < 6 ? ImpliedLanguage(font.flags.doubleByte) : language;
  font.name = ReadFontName(stream_);
  font.glyphCount = stream_.ReadU16();
  LocateFontTables(stream_, font);
  if (font.layout != 0) ReadBoundsAndKerning(stream_, font);
  font.flags.hasLayout = font.layout != 0;
  // In these tags the bit for double-byte codes has also always stood for the small-text style.
  const FontStyle style{font.flags.bold, font.flags.italic, font.flags.doubleByte};
  movie_.names.AddFont(font.name, style, *record);
  FinishDefinition(record);
}

void TagDispatcher::ReadFontDetails() {
  CharacterRecord* record = ReadCharacter();
  auto* font = record ? record->As<FontCharacter>() : nullptr;
  if (!font) return;
  const BufferRef details = Rest();
  const std::string name = ReadFontName(stream_);
  const uint8_t flags = stream_.ReadU8();
  const uint8_t language =
      code_ == TagCode::FontDetails62 ? stream_.ReadU8() : ImpliedLanguage(HasBit(flags, 6));
  if (stream_.TagBytesLeft() < 0) return;
  if (!font->details) {
    font->details = details;
    font->detailsCode = code_;
    font->detailsFlags = flags;
    font->name = name;
    font->language = language;
    font->namesSystemFont = Font::LacksOutlines(*record);
    if (font->namesSystemFont) player_.display->staticTextUsesDeviceFonts = true;
  }
  movie_.names.AddFont(
      name, {.bold = HasBit(flags, 1), .italic = HasBit(flags, 2), .smallText = HasBit(flags, 5)}, *record);
}

void TagDispatcher::ReadGlyphZones() {
  CharacterRecord* record = ReadCharacter();
  auto* font = record ? record->As<FontCharacter>() : nullptr;
  if (!font) return;
  font->thicknessHint = stream_.ReadU8() >> 6;
  if (!font->zones.empty() || font->codeTable == 0) return;

  MovieStream codes(record->body.From(font->codeTable));
  for (int glyph = 0; glyph < font->glyphCount; ++glyph) {
    GlyphZones zones;
    int zoneCount = stream_.ReadU8();
    if (zoneCount > 1) {
      zones.first = stream_.ReadU32();
      zones.second = stream_.ReadU32();
      zoneCount -= 2;
    }
    stream_.Skip(zoneCount * kZoneBytes);
    zones.mask = stream_.ReadU8();
    if (stream_.TagBytesLeft() < 0) return;
    font->zones[ReadGlyphCode(codes, *font)] = zones;
  }
}

}  // namespace lirra
