#include "video/h263/picture_writer.h"

#include <cstdlib>

namespace lirra::H263 {
namespace {

// Rounds toward zero with a dead zone: small coefficients cost more bits than they are worth.
int Quantize(int coefficient, int quantizer) {
  const int excess = std::abs(coefficient) - quantizer / 2;
  if (excess < 2 * quantizer) return 0;
  const int level = excess / (2 * quantizer);
  return std::clamp(coefficient < 0 ? -level : level, -1024, 1023);
}

MacroblockType WithQuantizerChange(MacroblockType type) {
  return IsIntra(type) ? MacroblockType::IntraQ : MacroblockType::InterQ;
}

}  // namespace

PictureWriter::PictureWriter(BitWriter& bits, H263RateControl& rate, const FrameBuffer& input,
                             const FrameBuffer* reference, const FrameBuffer& reconstruction)
    : bits_(bits),
      rate_(rate),
      input_(input),
      reference_(reference),
      reconstruction_(reconstruction),
      motion_(MacroblocksFor(input[0].height), MacroblocksFor(input[0].width)) {}

void PictureWriter::WriteMacroblock(int row, int column, const MacroblockChoice& choice) {
  const bool intra = IsIntra(choice.type);
  const bool four = choice.type == MacroblockType::Inter4V;
  const int change = four ? 0 : rate_.StepQuantizer();
  motion_.At(row, column) = choice.vectors;
  if (!intra) CompensateMacroblock(*reference_, reconstruction_, row, column, choice.vectors);

  IntDct8x8::Block levels[kBlocks];
  int pattern = 0;
  for (int block = 0; block < kBlocks; ++block) {
    if (CodeBlock(BlockPlace::Of(block, row, column), levels[block], intra)) pattern |= CodedBit(block);
  }

  const bool skipped =
      choice.type == MacroblockType::Inter && pattern == 0 && choice.vectors[0] == MotionVector();
  if (reference_) bits_.Write(skipped, 1);
  if (skipped) return rate_.TakeBack(change);

  WriteMacroblockHeader(change != 0 ? WithQuantizerChange(choice.type) : choice.type, pattern, change);
  if (!intra) WriteVectors(row, column, four);
  for (int block = 0; block < kBlocks; ++block) {
    if (intra) bits_.Write(levels[block][0] == kMidGrayDc ? kMidGrayDcCode : levels[block][0], 8);
    if (pattern & CodedBit(block)) WriteCoefficients(levels[block], intra ? 1 : 0);
  }
}

bool PictureWriter::CodeBlock(const BlockPlace& place, IntDct8x8::Block& levels, bool intra) {
  const ptrdiff_t stride = input_[place.plane].stride;
  const uint8_t* wanted = input_[place.plane].At(place);
  uint8_t* pixels = reconstruction_[place.plane].At(place);
  if (intra) FillBlock(pixels, stride, 0);

  IntDct8x8::Block block;
  for (int y = 0; y < kBlockSize; ++y) {
    for (int x = 0; x < kBlockSize; ++x)
      block[y * kBlockSize + x] = wanted[y * stride + x] - pixels[y * stride + x];
  }
  IntDct8x8::Forward(block);

  if (intra) {
    levels[0] = std::clamp((block[0] + 4) >> 3, 1, 254);
    block[0] = 8 * levels[0];
  }
  const int quantizer = rate_.Quantizer();
  bool coded = false;
  for (int i = intra ? 1 : 0; i < kCoefficients; ++i) {
    levels[i] = Quantize(block[i], quantizer);
    block[i] = Dequantize(levels[i], quantizer);
    coded |= levels[i] != 0;
  }
  if (coded || intra) IntDct8x8::AddInverse(block, pixels, stride);
  return coded;
}

void PictureWriter::WriteMacroblockHeader(MacroblockType type, int pattern, int quantizerChange) {
  if (reference_) {
    codes_.interMcbpc.Put(4 * static_cast<int>(type) + pattern % 4, bits_);
  } else {
    codes_.intraMcbpc.Put((ChangesQuantizer(type) ? 4 : 0) + pattern % 4, bits_);
  }
  codes_.cbpy.Put(pattern >> 2 ^ (IsIntra(type) ? 0 : 15), bits_);
  if (ChangesQuantizer(type)) {
    const auto code = std::find(kQuantizerChanges.begin(), kQuantizerChanges.end(), quantizerChange);
    bits_.Write(static_cast<int>(code - kQuantizerChanges.begin()), 2);
  }
}

void PictureWriter::WriteVectors(int row, int column, bool four) {
  for (int block = 0; block < (four ? kLumaBlocks : 1); ++block) {
    const MotionVector vector = motion_.At(row, column)[block];
    const MotionVector predicted = motion_.PredictVector(row, column, block);
    codes_.mvd.Put(WrapComponent(vector.x - predicted.x), bits_);
    codes_.mvd.Put(WrapComponent(vector.y - predicted.y), bits_);
  }
}

void PictureWriter::WriteCoefficients(const IntDct8x8::Block& levels, int firstPosition) {
  int lastPosition = kCoefficients - 1;
  while (levels[kZigZag[lastPosition]] == 0) --lastPosition;
  int run = 0;
  for (int position = firstPosition; position <= lastPosition; ++position) {
    if (const int level = levels[kZigZag[position]]) {
      WriteCoefficient({position == lastPosition, run, level});
      run = 0;
    } else {
      ++run;
    }
  }
}

void PictureWriter::WriteCoefficient(CoefficientEvent event) {
  const std::optional<int> code = FindEventCode(event.last, event.run, std::abs(event.level));
  codes_.tcoef.Put(code.value_or(kEscape), bits_);
  if (code) return bits_.Write(event.level < 0, 1);

  const bool isLong = event.level < -64 || event.level >= 64;
  bits_.Write(isLong, 1);
  bits_.Write(event.last, 1);
  bits_.Write(event.run, kEscapeRunBits);
  bits_.Write(event.level, isLong ? kLongLevelBits : kShortLevelBits);
}

}  // namespace lirra::H263
