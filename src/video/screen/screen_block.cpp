#include "video/screen/screen_block.h"

#include <algorithm>

#include "foundation/bytes/byte_reader.h"
#include "video/yuv/bgr_to_argb.h"

namespace lirra {

struct ScreenBlock::Coding {
  // The other two depths are carried like color codes, and change no pixels.
  enum class Depth { Pixels = 0, ColorCodes = 2 };

  explicit Coding(ByteReader& reader) {
    constexpr uint8_t kPrimedBit = 1, kNotReferenceBit = 2, kBandBit = 4;
    const uint8_t flags = reader.ReadU8();
    primed = flags & kPrimedBit;
    hasBand = flags & kBandBit;
    isReference = !primed && !hasBand && !(flags & kNotReferenceBit);
    depth = static_cast<Depth>(flags >> 3 & 3);
    if (hasBand) {
      firstRow = reader.ReadU8();
      rowCount = reader.ReadU8();
    }
  }

  bool primed;
  bool hasBand;
  bool isReference;
  Depth depth;
  int firstRow = 0;
  int rowCount = 0;
};

bool ScreenBlock::EnsurePixels(const ScreenBlockTools& tools) {
  return !pixels_.empty() || pixels_.AllocateZeroed(tools.blockCapacity);
}

bool ScreenBlock::DecodePixels(std::span<const uint8_t> data, ScreenBlockTools& tools) {
  // Aside, so that damaged data leaves the block as it was.
  const auto inflated = tools.inflater.Inflate(data, tools.scratch.Span().first(tools.blockCapacity));
  if (inflated.outcome != BlockInflater::Outcome::Complete || !EnsurePixels(tools)) return false;
  std::copy(inflated.bytes.begin(), inflated.bytes.end(), pixels_.begin());
  return true;
}

bool ScreenBlock::DecodeWithFlags(std::span<const uint8_t> data, ScreenBlockTools& tools) {
  ByteReader reader(data);
  const Coding coding(reader);
  if (!reader.Ok()) return false;
  return coding.isReference ? DecodeReference(coding, reader.Rest(), tools)
                            : DecodeAgainstReference(coding, reader.Rest(), tools);
}

bool ScreenBlock::DecodeReference(const Coding& coding, std::span<const uint8_t> data,
                                  ScreenBlockTools& tools) {
  if (coding.depth == Coding::Depth::Pixels) {
    if (!DecodePixels(data, tools)) return false;
  } else {
    const auto codes = tools.inflater.Inflate(data, tools.scratch.Span());
    if (codes.outcome != BlockInflater::Outcome::Complete) return false;
    if (!EnsurePixels(tools) || !referenceCodes_.Assign(codes.bytes)) return false;
    if (coding.depth == Coding::Depth::ColorCodes) tools.palette.Expand(codes.bytes, pixels_.Span());
  }
  return reference_.Assign(pixels_.Span().first(PixelBytes()));
}

bool ScreenBlock::DecodeAgainstReference(const Coding& coding, std::span<const uint8_t> data,
                                         ScreenBlockTools& tools) {
  if (reference_.empty() || coding.firstRow + coding.rowCount > height_) return false;
  const bool hasCodes = coding.depth != Coding::Depth::Pixels;
  const size_t bandStart = coding.firstRow * RowBytes();
  const size_t bandEnd = coding.rowCount > 0 ? bandStart + coding.rowCount * RowBytes() : PixelBytes();
  if ((coding.hasBand && coding.rowCount == 0) || (coding.primed && !data.empty())) {
    CopyFromReference(0, PixelBytes());
  } else {
    CopyFromReference(0, bandStart);
    CopyFromReference(bandEnd, PixelBytes());
  }
  if (data.empty()) return true;

  const size_t keptBytes = PixelBytes() - (bandEnd - bandStart);
  const std::span<uint8_t> band = pixels_.Span().subspan(bandStart, pixels_.size() - keptBytes);
  const std::span<uint8_t> output = hasCodes ? tools.scratch.Span() : band;
  const ByteBuffer& history = hasCodes && !referenceCodes_.empty() ? referenceCodes_ : reference_;
  const auto inflated = coding.primed ? tools.inflater.InflateAfter(history.Span(), data, output)
                                      : tools.inflater.Inflate(data, output);

  // Such data need not come to an end. Damage costs this band, but not the blocks after it.
  if (coding.depth == Coding::Depth::ColorCodes) tools.palette.Expand(inflated.bytes, band);
  if (!hasCodes && inflated.outcome == BlockInflater::Outcome::Damaged)
    std::fill_n(band.begin(), bandEnd - bandStart, 0);
  return true;
}

void ScreenBlock::CopyFromReference(size_t first, size_t end) {
  std::copy(reference_.begin() + first, reference_.begin() + end, pixels_.begin() + first);
}

void ScreenBlock::Draw(const ConvertTarget& picture) const {
  static constexpr uint8_t kBlack[4] = {};
  if (left_ >= picture.width || top_ >= picture.height) return;
  const ConvertTarget place{picture.pixels + top_ * picture.rowBytes + left_ * sizeof(uint32_t),
                            picture.width - left_, picture.height - top_, picture.rowBytes};
  const ConvertSource sent{pixels_.data(), width_, height_, static_cast<ptrdiff_t>(RowBytes()), 3, true};
  // With steps of no bytes, one pixel stands for all.
  const ConvertSource black{kBlack, width_, height_, 0, 0};
  ConvertBgrToArgb(pixels_.empty() ? black : sent, place);
}

}  // namespace lirra
