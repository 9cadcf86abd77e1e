#include "video/writers/screen_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace lirra::screen {
namespace {

Bytes Word(size_t value) { return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}; }

// One raw stream takes the history and then the data; only the data's share is sent.
Bytes CompressAfter(Bytes history, Bytes data) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
  Bytes out;
  for (Bytes* part : {&history, &data}) {
    out.resize(compressBound(part->size()) + 16);
    stream.next_in = part->data();
    stream.avail_in = static_cast<uInt>(part->size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, part == &data ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(out.size() - stream.avail_out);
  }
  deflateEnd(&stream);
  return out;
}

}  // namespace

Bytes Compress(const Bytes& data) {
  uLongf size = compressBound(data.size());
  Bytes out(size);
  compress(out.data(), &size, data.data(), data.size());
  out.resize(size);
  return out;
}

Bytes Sized(const Bytes& data) {
  if (data.size() > UINT16_MAX) throw std::length_error("the block does not compress enough");
  return Join({Word(data.size()), data});
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes whole;
  for (const Bytes& part : parts) whole.insert(whole.end(), part.begin(), part.end());
  return whole;
}

Bytes Encoder::Header(bool key) const {
  return Join({{static_cast<uint8_t>((key ? 0x10 : 0x20) | options_.codec)},
               Word((options_.blockWidth / 16 - 1) << 12 | options_.width),
               Word((options_.blockHeight / 16 - 1) << 12 | options_.height)});
}

Bytes Encoder::Encode(std::span<const uint8_t> image, bool key) {
  Bytes frame = Header(key);
  if (options_.codec == 6) frame.push_back(0);
  for (int bottom = 0; bottom < options_.height; bottom += options_.blockHeight) {
    for (int left = 0; left < options_.width; left += options_.blockWidth) {
      const size_t rowBytes = 3 * std::min(options_.blockWidth, options_.width - left);
      Bytes pixels;
      for (int row = bottom; row < std::min(bottom + options_.blockHeight, options_.height); ++row) {
        const auto line = image.subspan(3 * ((options_.height - 1 - row) * options_.width + left), rowBytes);
        pixels.insert(pixels.end(), line.begin(), line.end());
      }
      Tile& tile = tiles_[{left, bottom}];
      const Bytes block =
          Sized(key || pixels != tile.shown ? EncodeBlock(tile, pixels, rowBytes, key) : Bytes());
      frame.insert(frame.end(), block.begin(), block.end());
      tile.shown = pixels;
    }
  }
  return frame;
}

Bytes Encoder::EncodeBlock(Tile& tile, const Bytes& pixels, size_t rowBytes, bool key) const {
  if (options_.codec == 3) return Compress(pixels);
  Bytes head = {static_cast<uint8_t>(options_.colorCodes ? 0x10 : 0)};
  if (key || (!options_.primed && !options_.bands)) {
    tile.reference = pixels;
    return Join({head, Compress(Coded(pixels))});
  }
  head[0] |= (options_.primed ? 1 : 0) | (options_.bands ? 4 : 0);
  std::span<const uint8_t> band = pixels;
  if (options_.bands) {
    if (pixels == tile.reference) return Join({head, {0, 0}});
    const size_t first =
        (std::mismatch(pixels.begin(), pixels.end(), tile.reference.begin()).first - pixels.begin()) /
        rowBytes;
    const size_t after =
        (std::mismatch(pixels.rbegin(), pixels.rend(), tile.reference.rbegin()).first - pixels.rbegin()) /
        rowBytes;
    band = band.subspan(first * rowBytes, pixels.size() - (first + after) * rowBytes);
    head = Join({head, {static_cast<uint8_t>(first), static_cast<uint8_t>(band.size() / rowBytes)}});
  }
  return Join(
      {head, options_.primed ? CompressAfter(Coded(tile.reference), Coded(band)) : Compress(Coded(band))});
}

// Black is the one color that is taken from the palette.
Bytes Encoder::Coded(std::span<const uint8_t> pixels) const {
  if (!options_.colorCodes) return {pixels.begin(), pixels.end()};
  Bytes codes;
  for (size_t at = 0; at < pixels.size(); at += 3) {
    const int color = (pixels[at + 2] >> 3) << 10 | (pixels[at + 1] >> 3) << 5 | pixels[at] >> 3;
    if (color != 0) codes.push_back(static_cast<uint8_t>(0x80 | color >> 8));
    codes.push_back(static_cast<uint8_t>(color));
  }
  return codes;
}

}  // namespace lirra::screen
