#include "video/screen/screen_video_test_encoder.h"

#include <zlib.h>

#include <algorithm>

namespace lirra::ScreenVideoTest {
namespace {

constexpr int kBlockFlagPrimed = 1;
constexpr int kBlockFlagZlibPath = 2;
constexpr int kBlockFlagBand = 4;
constexpr int kDepthShift = 3;
constexpr int kFramePalette = 1;
constexpr int kFrameSecondPass = 2;

void PutU16(std::vector<uint8_t>& out, unsigned value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, data.data(), data.size(), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

// Raw deflate that may refer back into the dictionary, as into data sent before it.
std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data, const std::vector<uint8_t>& dictionary) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  if (!dictionary.empty()) deflateSetDictionary(&stream, dictionary.data(), dictionary.size());
  std::vector<uint8_t> out(deflateBound(&stream, data.size()) + 16);
  stream.next_in = const_cast<uint8_t*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

const Palette& DefaultPalette() {
  static const Palette palette = {
      0x000000, 0x333333, 0x666666, 0x999999, 0xCCCCCC, 0xFFFFFF, 0x330000, 0x660000, 0x990000, 0xCC0000,
      0xFF0000, 0x003300, 0x006600, 0x009900, 0x00CC00, 0x00FF00, 0x000033, 0x000066, 0x000099, 0x0000CC,
      0x0000FF, 0x333300, 0x666600, 0x999900, 0xCCCC00, 0xFFFF00, 0x003333, 0x006666, 0x009999, 0x00CCCC,
      0x00FFFF, 0x330033, 0x660066, 0x990099, 0xCC00CC, 0xFF00FF, 0xFFFF33, 0xFFFF66, 0xFFFF99, 0xFFFFCC,
      0xFF33FF, 0xFF66FF, 0xFF99FF, 0xFFCCFF, 0x33FFFF, 0x66FFFF, 0x99FFFF, 0xCCFFFF, 0xCCCC33, 0xCCCC66,
      0xCCCC99, 0xCCCCFF, 0xCC33CC, 0xCC66CC, 0xCC99CC, 0xCCFFCC, 0x33CCCC, 0x66CCCC, 0x99CCCC, 0xFFCCCC,
      0x999933, 0x999966, 0x9999CC, 0x9999FF, 0x993399, 0x996699, 0x99CC99, 0x99FF99, 0x339999, 0x669999,
      0xCC9999, 0xFF9999, 0x666633, 0x666699, 0x6666CC, 0x6666FF, 0x663366, 0x669966, 0x66CC66, 0x66FF66,
      0x336666, 0x996666, 0xCC6666, 0xFF6666, 0x333366, 0x333399, 0x3333CC, 0x3333FF, 0x336633, 0x339933,
      0x33CC33, 0x33FF33, 0x663333, 0x993333, 0xCC3333, 0xFF3333, 0x003366, 0x336600, 0x660033, 0x006633,
      0x330066, 0x663300, 0x336699, 0x669933, 0x993366, 0x339966, 0x663399, 0x996633, 0x6699CC, 0x99CC66,
      0xCC6699, 0x66CC99, 0x9966CC, 0xCC9966, 0x99CCFF, 0xCCFF99, 0xFF99CC, 0x99FFCC, 0xCC99FF, 0xFFCC99,
      0x111111, 0x222222, 0x444444, 0x555555, 0xAAAAAA, 0xBBBBBB, 0xDDDDDD, 0xEEEEEE,
  };
  return palette;
}

Encoder::Encoder(int version, int width, int height, int blockWidth, int blockHeight)
    : version_(version),
      width_(width),
      height_(height),
      blockWidth_(blockWidth),
      blockHeight_(blockHeight),
      columns_((width + blockWidth - 1) / blockWidth),
      rows_((height + blockHeight - 1) / blockHeight),
      palette_(DefaultPalette()),
      blocks_(columns_ * rows_) {
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      Block& block = blocks_[row * columns_ + column];
      block.width = column == columns_ - 1 && width % blockWidth ? width % blockWidth : blockWidth;
      block.height = row == rows_ - 1 && height % blockHeight ? height % blockHeight : blockHeight;
    }
  }
}

std::vector<uint8_t> Encoder::PixelsOf(const Picture& picture, int column, int row) const {
  const Block& block = blocks_[row * columns_ + column];
  std::vector<uint8_t> pixels;
  // The bottom row of block row 0 is the bottom row of the image.
  const int bottom = height_ - 1 - row * blockHeight_;
  for (int line = 0; line < block.height; ++line) {
    for (int x = column * blockWidth_; x < column * blockWidth_ + block.width; ++x) {
      const uint32_t colour = picture.At(x, bottom - line);
      pixels.insert(pixels.end(), {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                   static_cast<uint8_t>(colour >> 16)});
    }
  }
  return pixels;
}

std::optional<std::vector<uint8_t>> Encoder::CodesOf(const std::vector<uint8_t>& pixels) const {
  std::vector<uint8_t> codes;
  for (size_t i = 0; i < pixels.size(); i += 3) {
    const uint32_t colour = pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16;
    const auto entry = std::find(palette_.begin(), palette_.end(), colour);
    if (entry != palette_.end()) {
      codes.push_back(static_cast<uint8_t>(entry - palette_.begin()));
      continue;
    }
    // Five bits of each channel, the three low ones being 0.
    if (colour & 0x070707) return std::nullopt;
    const unsigned code = (colour >> 19 & 31) << 10 | (colour >> 11 & 31) << 5 | (colour >> 3 & 31);
    codes.push_back(static_cast<uint8_t>(0x80 | code >> 8));
    codes.push_back(static_cast<uint8_t>(code));
  }
  return codes;
}

std::optional<std::vector<uint8_t>> Encoder::Encode(const Picture& picture, const Frame& frame) {
  std::vector<uint8_t> out = {static_cast<uint8_t>((frame.key ? 0x10 : 0x20) | (version_ == 1 ? 3 : 6))};
  PutU16(out, (blockWidth_ / 16 - 1) << 12 | width_);
  PutU16(out, (blockHeight_ / 16 - 1) << 12 | height_);
  if (version_ == 1) {
    if (!WritePass(picture, frame, out)) return std::nullopt;
    return out;
  }

  out.push_back(
      static_cast<uint8_t>((frame.palette ? kFramePalette : 0) | (frame.firstPass ? kFrameSecondPass : 0)));
  if (frame.palette) {
    const std::vector<uint8_t> compressed = ZlibCompress(*frame.palette);
    PutU16(out, static_cast<unsigned>(compressed.size()));
    out.insert(out.end(), compressed.begin(), compressed.end());
    if (frame.palette->size() == 3 * palette_.size()) {
      for (size_t i = 0; i < palette_.size(); ++i) {
        const uint8_t* entry = &(*frame.palette)[3 * i];
        palette_[i] = entry[0] << 16 | entry[1] << 8 | entry[2];
      }
    }
  }
  if (frame.firstPass && !WritePass(*frame.firstPass, frame, out)) return std::nullopt;
  if (!WritePass(picture, frame, out)) return std::nullopt;
  return out;
}

bool Encoder::WritePass(const Picture& picture, const Frame& frame, std::vector<uint8_t>& out) {
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      Block& block = blocks_[row * columns_ + column];
      const std::vector<uint8_t> pixels = PixelsOf(picture, column, row);
      const BlockCoding coding = frame.coding ? frame.coding(column, row) : BlockCoding();
      if (!coding.send || (!frame.key && pixels == block.shown)) {
        PutU16(out, 0);
        continue;
      }
      if (!WriteBlock(block, pixels, coding, out)) return false;
    }
  }
  return true;
}

bool Encoder::WriteBlock(Block& block, const std::vector<uint8_t>& pixels, const BlockCoding& coding,
                         std::vector<uint8_t>& out) {
  std::vector<uint8_t> entry;
  const bool primedPath = version_ == 2 && (coding.primed || coding.zlibPath || coding.band);
  if (version_ == 1) {
    entry = ZlibCompress(pixels);
  } else if (!primedPath) {
    entry.push_back(static_cast<uint8_t>(coding.depth << kDepthShift));
    std::vector<uint8_t> payload = pixels;
    if (coding.depth != 0) {
      const auto codes = CodesOf(pixels);
      if (!codes) return false;
      payload = block.codes = *codes;
    }
    const std::vector<uint8_t> compressed = ZlibCompress(payload);
    entry.insert(entry.end(), compressed.begin(), compressed.end());
    block.reference = pixels;
  } else {
    entry.push_back(static_cast<uint8_t>((coding.primed ? kBlockFlagPrimed : 0) |
                                         (coding.zlibPath ? kBlockFlagZlibPath : 0) |
                                         (coding.band ? kBlockFlagBand : 0) | coding.depth << kDepthShift));
    // Rows from the bottom of the block; those outside the band are taken from the reference.
    const size_t rowBytes = 3 * block.width;
    int first = 0, end = block.height;
    if (coding.band && block.reference.size() == pixels.size()) {
      const auto same = [&](int line) {
        return std::equal(pixels.begin() + line * rowBytes, pixels.begin() + (line + 1) * rowBytes,
                          block.reference.begin() + line * rowBytes);
      };
      while (first < end - 1 && same(first)) ++first;
      while (end > first + 1 && same(end - 1)) --end;
    }
    if (coding.band)
      entry.insert(entry.end(), {static_cast<uint8_t>(first), static_cast<uint8_t>(end - first)});
    std::vector<uint8_t> payload(pixels.begin() + first * rowBytes, pixels.begin() + end * rowBytes);
    if (coding.depth != 0) {
      const auto codes = CodesOf(payload);
      if (!codes) return false;
      payload = *codes;
    }
    const std::vector<uint8_t>& dictionary =
        coding.depth != 0 && !block.codes.empty() ? block.codes : block.reference;
    const std::vector<uint8_t> compressed =
        coding.primed ? RawDeflate(payload, dictionary) : ZlibCompress(payload);
    entry.insert(entry.end(), compressed.begin(), compressed.end());
  }
  if (entry.size() > UINT16_MAX) return false;
  PutU16(out, static_cast<unsigned>(entry.size()));
  out.insert(out.end(), entry.begin(), entry.end());
  block.shown = pixels;
  return true;
}

}  // namespace lirra::ScreenVideoTest
