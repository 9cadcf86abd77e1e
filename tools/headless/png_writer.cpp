#include "headless/png_writer.h"

#include <zlib.h>

#include <string_view>

namespace lirra {
namespace {

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendPngChunk(std::vector<uint8_t>& file, std::string_view type, std::span<const uint8_t> data) {
  AppendBigEndian(file, static_cast<uint32_t>(data.size()));
  const size_t start = file.size();
  file.insert(file.end(), type.begin(), type.end());
  file.insert(file.end(), data.begin(), data.end());
  AppendBigEndian(file, static_cast<uint32_t>(crc32_z(0, &file[start], file.size() - start)));
}

std::vector<uint8_t> PngScanlines(size_t width, std::span<const uint32_t> pixels) {
  constexpr uint8_t kNoFilter = 0;
  std::vector<uint8_t> lines;
  lines.reserve(pixels.size() * 3 + pixels.size() / width);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (i % width == 0) lines.push_back(kNoFilter);
    for (int shift = 16; shift >= 0; shift -= 8) lines.push_back(static_cast<uint8_t>(pixels[i] >> shift));
  }
  return lines;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint32_t> pixels) {
  constexpr uint8_t kBitDepth = 8;
  constexpr uint8_t kTruecolor = 2;
  if (width <= 0 || height <= 0 || std::ssize(pixels) != int64_t{width} * height) return {};

  const std::vector<uint8_t> lines = PngScanlines(static_cast<size_t>(width), pixels);
  uLongf packedSize = compressBound(lines.size());
  std::vector<uint8_t> packed(packedSize);
  if (compress(packed.data(), &packedSize, lines.data(), lines.size()) != Z_OK) return {};
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  AppendBigEndian(header, static_cast<uint32_t>(width));
  AppendBigEndian(header, static_cast<uint32_t>(height));
  // The three zeros choose deflate, the standard filters and no interlacing.
  for (const uint8_t field : {kBitDepth, kTruecolor, uint8_t{0}, uint8_t{0}, uint8_t{0}}) header.push_back(field);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendPngChunk(file, "IHDR", header);
  AppendPngChunk(file, "IDAT", packed);
  AppendPngChunk(file, "IEND", {});
  return file;
}

}  // namespace lirra
