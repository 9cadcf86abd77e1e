#include "video/arith_dct/frame_header.h"

#include "foundation/bytes/bit_reader.h"

namespace lirra::ArithDct {
namespace {

constexpr int kLatestVersion = 8;

}  // namespace

std::optional<Partitions> FrameHeader::Read(std::span<const uint8_t> frame) {
  FrameHeader next = *this;
  BitReader bits(frame);
  next.keyFrame = !bits.ReadBit();
  next.quantizer = static_cast<int>(bits.ReadUBits(6));
  const bool announcesSecond = bits.ReadBit();
  if (next.keyFrame) {
    next.version = static_cast<int>(bits.ReadUBits(5));
    next.advancedProfile = bits.ReadUBits(2) != 0;
    const bool reserved = bits.ReadBit();
    if (next.version > kLatestVersion || reserved) return std::nullopt;
  } else if (rows == 0 || columns == 0) {
    return std::nullopt;
  }

  Partitions partitions;
  if (announcesSecond || !next.advancedProfile) {
    const size_t offset = bits.ReadUBits(16);
    if (offset < bits.BytesConsumed() || offset > frame.size()) return std::nullopt;
    partitions.second = frame.subspan(offset);
  }
  if (!bits.Ok()) return std::nullopt;

  partitions.first = BoolDecoder(frame.subspan(bits.BytesConsumed()));
  next.keyFrame ? next.ReadKeyFrameFields(partitions.first) : next.ReadInterFrameFields(partitions.first);
  next.huffmanTokens = partitions.first.EvenBool();
  if (next.huffmanTokens && !partitions.second) return std::nullopt;

  *this = next;
  return partitions;
}

void FrameHeader::ReadKeyFrameFields(BoolDecoder& bools) {
  constexpr int kUnusedBits = 8 + 8 + 2;
  rows = bools.Literal(8);
  columns = bools.Literal(8);
  bools.Literal(kUnusedBits);
  if (advancedProfile) ReadFilterSettings(bools);
}

void FrameHeader::ReadInterFrameFields(BoolDecoder& bools) {
  refreshGolden = bools.EvenBool();
  if (!advancedProfile) return;
  loopFilter = bools.EvenBool();
  if (loopFilter) bools.EvenBool();  // Unused.
  if (version == kLatestVersion && bools.EvenBool()) ReadFilterSettings(bools);
}

void FrameHeader::ReadFilterSettings(BoolDecoder& bools) {
  if (bools.EvenBool()) {
    filter = PredictionFilter::Automatic;
    varianceThreshold = bools.Literal(5) << (version < kLatestVersion ? 5 : 0);
    vectorLimitExponent = bools.Literal(3);
  } else {
    filter = bools.EvenBool() ? PredictionFilter::Bicubic : PredictionFilter::Bilinear;
  }
  bicubicSet = version < kLatestVersion ? kDefaultBicubicSet : bools.Literal(4);
}

}  // namespace lirra::ArithDct
