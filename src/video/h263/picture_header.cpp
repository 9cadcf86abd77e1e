#include "video/h263/picture_header.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace lirra {
namespace {

constexpr int kStartCodeBits = 17;
constexpr int kStartCode = 1;

// The size codes before these announce a size in one byte, or in two, for each direction.
constexpr int kFirstStandardSize = 2;
constexpr std::pair<int, int> kStandardSizes[] = {{352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};

}  // namespace

std::optional<H263PictureHeader> H263PictureHeader::Read(BitReader& bits) {
  const auto read = [&](int count) { return static_cast<int>(bits.ReadUBits(count)); };
  if (read(kStartCodeBits) != kStartCode) return std::nullopt;

  H263PictureHeader header;
  header.version = read(5);
  header.temporalReference = read(8);
  if (const int sizeCode = read(3); sizeCode < kFirstStandardSize) {
    header.width = read(8 << sizeCode);
    header.height = read(8 << sizeCode);
  } else if (sizeCode - kFirstStandardSize < std::ssize(kStandardSizes)) {
    std::tie(header.width, header.height) = kStandardSizes[sizeCode - kFirstStandardSize];
  }
  header.type = static_cast<H263PictureType>(read(2));
  header.deblocking = bits.ReadBit();
  header.quantizer = read(5);
  while (bits.ReadBit()) bits.SkipBits(8);  // Extra information.

  const bool sound = bits.Ok() && header.version <= 1 && header.width > 0 && header.height > 0 &&
                     header.type <= H263PictureType::DisposableInter && header.quantizer > 0;
  return sound ? std::optional(header) : std::nullopt;
}

void H263PictureHeader::Write(H263::BitWriter& bits) const {
  bits.Write(kStartCode, kStartCodeBits);
  bits.Write(version, 5);
  bits.Write(temporalReference, 8);
  const auto standard =
      std::find(std::begin(kStandardSizes), std::end(kStandardSizes), std::pair(width, height));
  if (standard != std::end(kStandardSizes)) {
    bits.Write(kFirstStandardSize + static_cast<int>(standard - kStandardSizes), 3);
  } else {
    const int sizeCode = std::max(width, height) > UINT8_MAX ? 1 : 0;
    bits.Write(sizeCode, 3);
    bits.Write(width, 8 << sizeCode);
    bits.Write(height, 8 << sizeCode);
  }
  bits.Write(static_cast<int>(type), 2);
  bits.Write(deblocking, 1);
  bits.Write(quantizer, 5);
  bits.Write(0, 1);
}

}  // namespace lirra
