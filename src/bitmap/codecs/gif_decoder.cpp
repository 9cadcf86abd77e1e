#include "bitmap/codecs/gif_decoder.h"

#include <algorithm>
#include <vector>

#include "bitmap/codecs/lzw_decoder.h"
#include "render/raster/bitmap_buffer.h"

namespace lirra {
namespace {

constexpr uint8_t kExtensionBlock = 0x21;
constexpr uint8_t kImageBlock = 0x2C;
constexpr uint8_t kGraphicControl = 0xF9;

constexpr uint8_t kHasColorTable = 0x80;
constexpr uint8_t kInterlaced = 0x40;
constexpr uint8_t kTableSizeBits = 0x07;
constexpr uint8_t kHasTransparency = 0x01;

std::vector<int> RowsInFileOrder(int height, bool interlaced) {
  std::vector<int> rows;
  const auto addPass = [&](int first, int step) {
    for (int y = first; y < height; y += step) rows.push_back(y);
  };
  addPass(0, interlaced ? 8 : 1);
  if (interlaced) {
    for (const int step : {8, 4, 2}) addPass(step / 2, step);
  }
  return rows;
}

}  // namespace

bool GifDecoder::ReadHeader() {
  const std::string_view signature = reader_.ReadText(6);
  width_ = reader_.ReadU16();
  height_ = reader_.ReadU16();
  const uint8_t flags = reader_.ReadU8();
  background_ = reader_.ReadU8();
  reader_.Skip(1);  // The shape of the pixels.
  ReadColorTable(flags);
  return reader_.Ok() && (signature == "GIF87a" || signature == "GIF89a");
}

void GifDecoder::ReadColorTable(uint8_t flags) {
  if (flags & kHasColorTable) colorTable_ = reader_.ReadBytes(3 * (2 << (flags & kTableSizeBits)));
}

bool GifDecoder::Decode(BitmapBuffer& target) {
  uint8_t block;
  while ((block = reader_.ReadU8()) == kExtensionBlock) ReadExtension();
  return block == kImageBlock && DecodeImage(target);
}

void GifDecoder::ReadExtension() {
  if (reader_.ReadU8() == kGraphicControl) {
    const auto control = ReadSubBlock();
    if (control.size() != 4) return reader_.Fail();
    if (control[0] & kHasTransparency) transparent_ = control[3];
  }
  while (!ReadSubBlock().empty()) {
  }
}

// As much of it as is there.
std::span<const uint8_t> GifDecoder::ReadSubBlock() {
  const size_t length = reader_.ReadU8();
  return reader_.ReadBytes(std::min(length, reader_.Remaining()));
}

// An index beyond the table wraps around.
GifDecoder::Palette GifDecoder::MakePalette() const {
  Palette palette;
  for (size_t i = 0; i < palette.size(); ++i) {
    const size_t index = i % (colorTable_.size() / 3);
    const uint8_t* rgb = &colorTable_[3 * index];
    palette[i] = index == transparent_ ? 0 : 0xFF000000 | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
  }
  return palette;
}

bool GifDecoder::DecodeImage(BitmapBuffer& target) {
  const int left = reader_.ReadU16();
  const int top = reader_.ReadU16();
  const int width = reader_.ReadU16();
  const int height = reader_.ReadU16();
  const uint8_t flags = reader_.ReadU8();
  ReadColorTable(flags);
  const int literalBits = reader_.ReadU8();
  if (!reader_.Ok() || colorTable_.empty() || literalBits < 1 || literalBits >= LzwDecoder::kMaxCodeBits ||
      std::max(int64_t{width_} * height_, int64_t{width} * height) > kMaxPixels ||
      !target.Create(BufferFormat::Argb32, width_, height_)) {
    return false;
  }
  target.SetHasAlpha(transparent_.has_value());

  const Palette palette = MakePalette();
  const auto rowAt = [&](int y) { return reinterpret_cast<uint32_t*>(target.Row(y)); };
  const bool backgroundListed = 3u * background_ < colorTable_.size();
  const uint32_t background = background_ == transparent_ ? 0
                              : backgroundListed          ? palette[background_]
                                                          : 0xFF000000;

  std::vector<uint8_t> codes;
  for (auto piece = ReadSubBlock(); !piece.empty(); piece = ReadSubBlock()) {
    codes.insert(codes.end(), piece.begin(), piece.end());
  }
  // Each row of the canvas is painted once: where the image covers it, and with the background elsewhere.
  std::vector<bool> painted(height_);
  LzwDecoder lzw(codes, literalBits, width, height);
  for (const int y : RowsInFileOrder(height, flags & kInterlaced)) {
    const auto indexes = lzw.ReadRow();
    const int visible = std::min(static_cast<int>(indexes.size()), width_ - left);
    if (top + y >= height_ || visible <= 0) continue;
    uint32_t* const row = rowAt(top + y);
    std::fill_n(row, left, background);
    std::transform(indexes.begin(), indexes.begin() + visible, row + left,
                   [&](uint8_t index) { return palette[index]; });
    std::fill(row + left + visible, row + width_, background);
    painted[top + y] = true;
  }
  for (int y = 0; y < height_; ++y) {
    if (!painted[y]) std::fill_n(rowAt(y), width_, background);
  }
  return lzw.Ok();
}

}  // namespace lirra
