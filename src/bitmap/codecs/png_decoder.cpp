#include "bitmap/codecs/png_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "render/raster/bitmap_buffer.h"

namespace lirra {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

// Rows are kept behind this many zeros, which are the neighbors to the left of the first pixel.
constexpr size_t kRowMargin = 8;

enum class RowFilter : uint8_t { None, Sub, Up, Average, Paeth };

inline int PaethPrediction(int left, int up, int upLeft) {
  const int fromLeft = std::abs(up - upLeft);
  const int fromUp = std::abs(left - upLeft);
  const int fromUpLeft = std::abs(left + up - 2 * upLeft);
  const int nearer = fromUp < fromLeft ? up : left;
  return fromUpLeft < std::min(fromLeft, fromUp) ? upLeft : nearer;
}

// With the pixel size fixed, the neighbors to the left stay in registers from one pixel to the next.
template <ptrdiff_t kPixelBytes>
void UnfilterRow(RowFilter filter, uint8_t* __restrict row, const uint8_t* __restrict above, ptrdiff_t size) {
  const auto add = [=](auto predict) {
    uint8_t left[kPixelBytes] = {}, upLeft[kPixelBytes] = {};
    for (ptrdiff_t i = 0; i < size; i += kPixelBytes) {
#pragma GCC unroll 8
      for (ptrdiff_t k = 0; k < kPixelBytes; ++k) {
        const uint8_t up = above[i + k];
        left[k] = row[i + k] += predict(left[k], up, upLeft[k]);
        upLeft[k] = up;
      }
    }
  };
  switch (filter) {
    case RowFilter::Sub: return add([](int left, int, int) { return left; });
    case RowFilter::Up:
      for (ptrdiff_t i = 0; i < size; ++i) row[i] += above[i];
      return;
    case RowFilter::Average: return add([](int left, int up, int) { return (left + up) / 2; });
    case RowFilter::Paeth:
      return add([](int left, int up, int upLeft) { return PaethPrediction(left, up, upLeft); });
    default: return;
  }
}

// A row of pixels wider than a byte holds whole pixels.
void Unfilter(RowFilter filter, uint8_t* row, const uint8_t* above, ptrdiff_t size, ptrdiff_t pixelBytes) {
  switch (pixelBytes) {
    case 1: return UnfilterRow<1>(filter, row, above, size);
    case 2: return UnfilterRow<2>(filter, row, above, size);
    case 3: return UnfilterRow<3>(filter, row, above, size);
    case 4: return UnfilterRow<4>(filter, row, above, size);
    case 6: return UnfilterRow<6>(filter, row, above, size);
    default: return UnfilterRow<8>(filter, row, above, size);
  }
}

}  // namespace

struct PngDecoder::Pass {
  int x, y, stepX, stepY;
};

// The inflated image data, followed by zeros without end.
class PngDecoder::RowSource {
 public:
  explicit RowSource(std::span<const std::span<const uint8_t>> pieces)
      : pieces_(pieces), status_(inflateInit(&stream_)) {}
  ~RowSource() { inflateEnd(&stream_); }
  RowSource(const RowSource&) = delete;
  RowSource& operator=(const RowSource&) = delete;

  // False when the data is corrupt.
  bool Read(std::span<uint8_t> out) {
    stream_.next_out = out.data();
    stream_.avail_out = static_cast<uInt>(out.size());
    while (stream_.avail_out > 0 && (status_ == Z_OK || (status_ == Z_BUF_ERROR && NextPiece()))) {
      status_ = inflate(&stream_, Z_SYNC_FLUSH);
    }
    std::fill_n(stream_.next_out, stream_.avail_out, 0);
    return status_ == Z_OK || status_ == Z_BUF_ERROR || status_ == Z_STREAM_END;
  }

 private:
  bool NextPiece() {
    if (pieces_.empty()) return false;
    stream_.next_in = const_cast<uint8_t*>(pieces_[0].data());
    stream_.avail_in = static_cast<uInt>(pieces_[0].size());
    pieces_ = pieces_.subspan(1);
    return true;
  }

  std::span<const std::span<const uint8_t>> pieces_;
  z_stream stream_{};
  int status_;
};

std::optional<PngDecoder::Chunk> PngDecoder::ReadChunk() {
  const size_t length = reader_.ReadU32Be();
  const auto covered = reader_.ReadBytes(4 + length);
  const uint32_t checksum = reader_.ReadU32Be();
  // A chunk that nothing follows is either the closing one or the end of a file that was cut.
  if (reader_.AtEnd() || checksum != crc32_z(0, covered.data(), covered.size())) return std::nullopt;
  const Chunk chunk{AsText(covered.first(4)), covered.subspan(4)};
  return chunk.type != "IEND" ? std::optional(chunk) : std::nullopt;
}

bool PngDecoder::ReadHeader() {
  constexpr size_t kHeaderLength = 13;
  const auto chunk = reader_.ReadText(kPngSignature.size()) == kPngSignature ? ReadChunk() : std::nullopt;
  if (!chunk || chunk->type != "IHDR" || chunk->data.size() != kHeaderLength) return false;

  ByteReader fields(chunk->data);
  width_ = fields.ReadS32Be();
  height_ = fields.ReadS32Be();
  const int depth = fields.ReadU8();
  const int colorType = fields.ReadU8();
  const int compressionAndFilter = fields.ReadU16();
  const int interlacing = fields.ReadU8();
  interlaced_ = interlacing == 1;
  return std::min(width_, height_) >= 1 && std::max(width_, height_) <= kMaxSide &&
         compressionAndFilter == 0 && interlacing <= 1 && format_.SetLayout(colorType, depth);
}

bool PngDecoder::Decode(BitmapBuffer& target) {
  static constexpr Pass kWhole[] = {{0, 0, 1, 1}};
  static constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<std::span<const uint8_t>> imageData;
  while (const auto chunk = ReadChunk()) {
    if (chunk->type == "IDAT") imageData.push_back(chunk->data);
    if (chunk->type == "PLTE" && !format_.ReadPalette(chunk->data)) return false;
    if (chunk->type == "tRNS" && !format_.ReadTransparency(chunk->data)) return false;
    if (chunk->type == "gAMA" && !format_.ReadGamma(chunk->data)) return false;
  }
  if (imageData.empty()) return true;
  if (!format_.Finish() || !target.Create(BufferFormat::Argb32, width_, height_)) return false;
  target.SetHasAlpha(format_.HasAlpha());

  RowSource source(imageData);
  for (const Pass& pass : interlaced_ ? std::span<const Pass>(kAdam7) : kWhole) {
    if (DecodePass(pass, source, target)) continue;
    target.Free();
    return false;
  }
  return true;
}

bool PngDecoder::DecodePass(const Pass& pass, RowSource& source, BitmapBuffer& target) const {
  const size_t columns = (width_ - pass.x + pass.stepX - 1) / pass.stepX;
  const size_t rowBytes = (columns * format_.BitsPerPixel() + 7) / 8;
  std::vector<uint8_t> current(kRowMargin + rowBytes), above(current.size());
  std::vector<uint32_t> sparse(columns);

  for (int y = pass.y; y < height_ && columns > 0; y += pass.stepY) {
    uint8_t* row = &current[kRowMargin];
    if (!source.Read({row - 1, rowBytes + 1})) return false;
    const auto filter = static_cast<RowFilter>(std::exchange(row[-1], 0));
    Unfilter(filter, row, &above[kRowMargin], rowBytes, (format_.BitsPerPixel() + 7) / 8);

    auto* pixels = reinterpret_cast<uint32_t*>(target.Row(y));
    if (pass.stepX == 1) {
      format_.ConvertRow(row, {pixels, columns});
    } else {
      format_.ConvertRow(row, sparse);
      for (size_t i = 0; i < columns; ++i) pixels[pass.x + i * pass.stepX] = sparse[i];
    }
    current.swap(above);
  }
  return true;
}

}  // namespace lirra
