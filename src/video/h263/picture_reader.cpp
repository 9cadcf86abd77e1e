#include "video/h263/picture_reader.h"

namespace lirra::H263 {

PictureReader::PictureReader(BitReader bits, const H263PictureHeader& header, const FrameBuffer& reference,
                             const FrameBuffer& target)
    : bits_(bits),
      header_(header),
      reference_(reference),
      target_(target),
      rows_(MacroblocksFor(header.height)),
      columns_(MacroblocksFor(header.width)),
      motion_(rows_, columns_),
      quantizer_(header.quantizer) {}

H263Error PictureReader::Read(std::span<uint8_t> quantizers) {
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_ && Ok(); ++column) {
      if (ReadMacroblock(row, column)) quantizers[row * columns_ + column] = static_cast<uint8_t>(quantizer_);
    }
  }
  return error_ == H263Error::None && !bits_.Ok() ? H263Error::EndOfData : error_;
}

bool PictureReader::ReadMacroblock(int row, int column) {
  const std::optional<int> mcbpc = ReadMcbpc();
  if (!mcbpc) {
    CompensateMacroblock(reference_, target_, row, column, {});
    return false;
  }

  const auto type = static_cast<MacroblockType>(*mcbpc / 4);
  const int pattern = (ReadCode(codes_.cbpy) ^ (IsIntra(type) ? 0 : 15)) << 2 | *mcbpc % 4;
  if (ChangesQuantizer(type)) {
    quantizer_ = std::clamp(quantizer_ + kQuantizerChanges[bits_.ReadUBits(2)], 1, kMaxQuantizer);
  }
  if (!IsIntra(type)) {
    ReadVectors(row, column, type == MacroblockType::Inter4V);
    CompensateMacroblock(reference_, target_, row, column, motion_.At(row, column));
  }

  for (int index = 0; index < kBlocks; ++index) {
    const BlockPlace place = BlockPlace::Of(index, row, column);
    const Plane& plane = target_[place.plane];
    const bool coded = pattern & CodedBit(index);
    if (IsIntra(type)) {
      ReadIntraBlock(coded, plane.At(place), plane.stride);
    } else if (coded) {
      IntDct8x8::Block block{};
      ReadCoefficients(block, 0);
      IntDct8x8::AddInverse(block, plane.At(place), plane.stride);
    }
  }
  return true;
}

// As an inter picture numbers it; nothing for a macroblock that is not coded.
std::optional<int> PictureReader::ReadMcbpc() {
  int code;
  if (header_.type == H263PictureType::Intra) {
    do code = ReadCode(codes_.intraMcbpc);
    while (code == kIntraStuffing);
    return code + 4 * static_cast<int>(MacroblockType::Intra);
  }
  do {
    if (bits_.ReadBit()) return std::nullopt;
    code = ReadCode(codes_.interMcbpc);
  } while (code == kInterStuffing);
  return code;
}

void PictureReader::ReadVectors(int row, int column, bool four) {
  MacroblockVectors& vectors = motion_.At(row, column);
  for (int block = 0; block < (four ? kLumaBlocks : 1); ++block) {
    const MotionVector predicted = motion_.PredictVector(row, column, block);
    vectors[block].x = WrapComponent(predicted.x + ReadCode(codes_.mvd));
    vectors[block].y = WrapComponent(predicted.y + ReadCode(codes_.mvd));
  }
  if (!four) vectors.fill(vectors[0]);
}

void PictureReader::ReadIntraBlock(bool coded, uint8_t* pixels, ptrdiff_t stride) {
  const auto code = static_cast<int>(bits_.ReadUBits(8));
  const int dc = code == kMidGrayDcCode ? kMidGrayDc : code;
  FillBlock(pixels, stride, coded ? 0 : dc);
  if (!coded) return;
  IntDct8x8::Block block{8 * dc};
  ReadCoefficients(block, 1);
  IntDct8x8::AddInverse(block, pixels, stride);
}

// A run past the end of the block ends it with the coefficients that it has.
void PictureReader::ReadCoefficients(IntDct8x8::Block& block, int position) {
  for (bool last = false; !last; ++position) {
    const CoefficientEvent event = ReadEvent();
    position += event.run;
    if (position >= kCoefficients) return;
    block[kZigZag[position]] = Dequantize(event.level, quantizer_);
    last = event.last;
  }
}

CoefficientEvent PictureReader::ReadEvent() {
  if (const int code = ReadCode(codes_.tcoef); code != kEscape) {
    CoefficientEvent event = kCoefficientEvents[code];
    if (bits_.ReadBit()) event.level = -event.level;
    return event;
  }
  const int levelBits = header_.version == 0 ? 8 : bits_.ReadBit() ? kLongLevelBits : kShortLevelBits;
  return {bits_.ReadBit(), static_cast<int>(bits_.ReadUBits(kEscapeRunBits)), bits_.ReadSBits(levelBits)};
}

int PictureReader::ReadCode(const CodeTable& table) {
  const std::optional<int> value = table.Decode(bits_);
  if (value) return *value;
  // The zeros that stand in past the end are no code either.
  constexpr size_t kLongestCode = 13;
  const bool ranOut = bits_.BitsRemaining() < kLongestCode && bits_.PeekBits(kLongestCode) == 0;
  if (error_ == H263Error::None) error_ = ranOut ? H263Error::EndOfData : H263Error::BadStream;
  return 0;
}

}  // namespace lirra::H263
