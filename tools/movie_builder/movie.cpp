#include "movie_builder/movie.h"

#include <zlib.h>

#include <cmath>

#include "movie_builder/symbols.h"

namespace lirra::build {
namespace {

// The signature, the version and the file length, which are never compressed.
constexpr size_t kFileHeaderSize = 8;
constexpr int kFirstVersionWithAttributes = 8;
constexpr int kFirstVersionWithNewImports = 8;

// Zones are stored in a 16-bit floating-point form with an exponent bias of 16 and no implied leading one.
uint16_t ZoneNumber(double value) {
  int exponent = 0;
  const double fraction = std::frexp(std::abs(value), &exponent);
  if (fraction == 0) return 0;
  return (value < 0) << 15 | (exponent + 16) << 10 | static_cast<int>(fraction * 1024);
}

}  // namespace

Id Movie::Export(const std::string& name, Id id) {
  Add(TagCode::ExportNames, Writer().U16(1).U16(id).Text(name));
  return id;
}

std::vector<Id> Movie::Import(const std::string& url, const std::vector<std::string>& names) {
  const bool isNewForm = header.version >= kFirstVersionWithNewImports;
  Writer body;
  body.Text(url);
  if (isNewForm) body.U8(true).U8(0);
  body.U16(names.size());
  std::vector<Id> ids;
  for (const std::string& name : names) body.U16(ids.emplace_back(NewId())).Text(name);
  Add(isNewForm ? TagCode::ImportNames71 : TagCode::ImportNames, body);
  return ids;
}

Movie& Movie::Drop(Id id) {
  Add(TagCode::DropCharacter, Writer().U16(id));
  return *this;
}

Movie& Movie::FontDetails(Id id, const Font& font, TagCode tag) {
  Writer body;
  font.WriteDetails(body.U16(id), tag);
  Add(tag, body);
  return *this;
}

Movie& Movie::GlyphZones(Id id, const Font& font, int thicknessHint) {
  constexpr uint8_t kZoneCount = 2, kBothDirections = 0x3;
  Writer body;
  body.U16(id).Bits(2, thicknessHint);
  for (const auto& [code, glyph] : font.glyphs) {
    const Box box = glyph.outline.Bounds();
    body.U8(kZoneCount);
    for (double value : {box.left, 0.0, box.right - box.left, -box.top}) {
      body.U16(ZoneNumber(value / Font::kEmSize));
    }
    body.U8(kBothDirections);
  }
  Add(TagCode::GlyphZones, body);
  return *this;
}

Movie& Movie::RenderText(Id text, const TextRendering& rendering) {
  Writer body;
  body.U16(text).Bits(2, rendering.isAdvanced).Bits(3, rendering.gridFit);
  Add(TagCode::TextRenderSettings, body.Float(rendering.thickness).Float(rendering.sharpness).U8(0));
  return *this;
}

Movie& Movie::ScaleGrid(Id id, const Box& center) {
  Add(TagCode::ScaleGrid, Writer().U16(id).Put(center));
  return *this;
}

Movie& Movie::ButtonSounds(Id button, const std::array<ButtonSound, 4>& sounds) {
  Writer body;
  body.U16(button);
  for (const ButtonSound& slot : sounds) {
    body.U16(slot.sound);
    if (slot.sound != 0) slot.start.Write(body);
  }
  Add(TagCode::ButtonSounds, body);
  return *this;
}

Movie& Movie::ButtonColors(Id button, const std::vector<ColorTransform>& transforms) {
  Writer body;
  body.U16(button);
  for (const ColorTransform& transform : transforms) body.Put(transform, false);
  Add(TagCode::ButtonColorTransform, body);
  return *this;
}

Movie& Movie::SharedJpegTables(const Bytes& tables) {
  Raw(TagCode::SharedJpegTables, tables);
  return *this;
}

Movie& Movie::Limits(int recursionDepth, int timeoutSeconds) {
  Add(TagCode::RunLimits, Writer().U16(recursionDepth).U16(timeoutSeconds));
  return *this;
}

Movie& Movie::AllowDebugger(const std::string& passwordDigest) {
  Add(TagCode::DebuggerAccess, Writer().U16(kDebuggerAccessEnabled).Text(passwordDigest));
  return *this;
}

Writer Movie::WriteUncompressed(std::span<const uint8_t> symbolsId) const {
  Writer prologue;
  if (header.version >= kFirstVersionWithAttributes || header.usesNetwork) {
    prologue.Tag(TagCode::MovieAttributes, Writer().U32(header.usesNetwork));
  }
  if (header.background) prologue.Tag(TagCode::Background, Writer().Rgb(*header.background));
  if (header.hasSymbols) prologue.Tag(TagCode::SymbolsId, Writer().Append(symbolsId));

  Writer content(header.version);
  content.Put(Box{0, 0, header.width, header.height}).Fixed8(header.frameRate);
  WriteFrames(content, prologue);

  Writer file;
  file.Chars(header.isCompressed ? "ZRL" : "MRL").U8(header.version).U32(kFileHeaderSize + content.Size());
  return file.Append(content);
}

// Derived from the content, so that the same source always builds the same two files.
Bytes Movie::SymbolsId() const {
  const Bytes file = WriteUncompressed(Bytes(kSymbolsIdSize)).Data();
  Writer id;
  while (id.Size() < kSymbolsIdSize) id.U32(crc32_z(id.Size(), file.data(), file.size()));
  return id.Data();
}

Bytes Movie::Build() const {
  const Bytes file = WriteUncompressed(header.hasSymbols ? SymbolsId() : Bytes()).Data();
  if (!header.isCompressed) return file;
  const std::span<const uint8_t> whole(file);
  return Writer().Append(whole.first(kFileHeaderSize)).Append(Deflate(whole.subspan(kFileHeaderSize))).Data();
}

Bytes Movie::BuildSymbols() const {
  const Bytes id = SymbolsId();
  return WriteSymbols(WriteUncompressed(id).DebugInfo(), id);
}

}  // namespace lirra::build
