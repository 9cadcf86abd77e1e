#include "video/arith_dct/arith_dct_decoder.h"

#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "video/arith_dct/bool_token_reader.h"
#include "video/arith_dct/dc_predictor.h"
#include "video/arith_dct/huffman_token_reader.h"
#include "video/arith_dct/prediction.h"
#include "video/arith_dct/quantizer_tables.h"

namespace lirra {
namespace ArithDct {
namespace {

constexpr uint8_t kMidGray = 128;

// Leaves the block all zero again.
void AddResidual(CoefficientBlock& block, int count, Dequantizer steps, uint8_t* target, ptrdiff_t stride) {
  constexpr int kPartialCount = 10;
  if (count <= 1) {
    const auto residual = static_cast<int16_t>((block[0] * steps.dc + 15) >> 5);
    if (residual != 0) Routines::Best().addConstant(residual, target, stride);
  } else {
    // Old streams count one short, and so lose the coefficient just outside the partial transform.
    if (count == kPartialCount) block[kZigZag[kPartialCount]] = 0;
    Routines::Best().addTransformed(block, steps, target, stride);
  }
  block = {};
}

}  // namespace
}  // namespace ArithDct

ArithDctDecoder::ArithDctDecoder() : budget_(Cpu::MegaHertz()) {}

void ArithDctDecoder::LinkAlpha(ArithDctDecoder* alpha) {
  alpha_ = alpha;
  if (!alpha) return;
  alpha->lumaOnly_ = true;
  for (auto* buffer : {&alpha->current_, &alpha->previous_, &alpha->golden_, &alpha->filtered_}) {
    buffer->DropChroma();
  }
}

ArithDctDecoder::Size ArithDctDecoder::CodedSize() const {
  return {header_.columns * Yuv::kMacroblockSize, header_.rows * Yuv::kMacroblockSize};
}

std::optional<ArithDctDecoder::Size> ArithDctDecoder::ParseHeader(std::span<const uint8_t> frame) {
  return BeginFrame(frame) ? std::optional(CodedSize()) : std::nullopt;
}

std::optional<ArithDct::Partitions> ArithDctDecoder::BeginFrame(std::span<const uint8_t> frame) {
  const auto oldSize = std::pair(header_.rows, header_.columns);
  auto partitions = header_.Read(frame);
  if (oldSize != std::pair(header_.rows, header_.columns) && !Resize()) return std::nullopt;
  return header_.keyFrame || hasKeyFrame_ ? partitions : std::nullopt;
}

bool ArithDctDecoder::Resize() {
  picture_ = {};
  hasKeyFrame_ = false;
  const auto [width, height] = CodedSize();
  budget_.SetPictureSize(width, height);
  for (auto* buffer : {&current_, &previous_, &golden_, &filtered_}) {
    if (buffer->Allocate(width, height, lumaOnly_)) continue;
    header_.rows = header_.columns = 0;
    return false;
  }
  return true;
}

bool ArithDctDecoder::Decode(std::span<const uint8_t> frame, Size shown) {
  const int64_t start = Clock::SystemMicros();
  auto partitions = BeginFrame(frame);
  const auto [width, height] = CodedSize();
  if (!partitions || width == 0 || height == 0) return false;

  if (!DecodePicture(*partitions)) return false;
  hasKeyFrame_ |= header_.keyFrame;
  std::swap(current_, previous_);
  previous_.ExtendBorders();
  if (header_.keyFrame || header_.refreshGolden) golden_.CopyFrom(previous_);
  smoothedQuantizer_ =
      header_.keyFrame ? header_.quantizer : (header_.quantizer + 3 * smoothedQuantizer_ + 2) >> 2;
  budget_.AfterDecoding(Clock::SystemMicros() - start);

  if (shown.width < 1 || shown.height < 1 || shown.width > width || shown.height > height) {
    // The picture on show may lie in the buffer that the next frame is written into.
    if (picture_.y == current_[0].origin) picture_ = {};
    return false;
  }
  picture_ = PostProcess().Head(shown.width, shown.height);
  picture_.fastColors = true;
  return true;
}

bool ArithDctDecoder::DecodePicture(ArithDct::Partitions& partitions) {
  using namespace ArithDct;
  BoolDecoder& first = partitions.first;
  if (header_.keyFrame) {
    macroblocks_.Reset(header_.rows, header_.columns);
  } else {
    macroblocks_.UpdateModels(first);
  }
  coefficients_.Update(first, header_);

  if (header_.huffmanTokens)
    return DecodeMacroblocks(first, HuffmanTokenReader(*partitions.second, coefficients_));
  BoolDecoder second(partitions.second.value_or(std::span<const uint8_t>()));
  return DecodeMacroblocks(first, BoolTokenReader(partitions.second ? second : first, coefficients_));
}

template <typename TokenReader>
bool ArithDctDecoder::DecodeMacroblocks(ArithDct::BoolDecoder& modes, TokenReader&& tokens) {
  using namespace ArithDct;
  const Dequantizer steps{4 * kDcStep[header_.quantizer], 4 * kAcStep[header_.quantizer]};
  DcPredictor predictors[] = {
      {2 * header_.columns, 0}, {header_.columns, kMidGray}, {header_.columns, kMidGray}};
  CoefficientBlock block{};

  for (int row = 0; row < header_.rows; ++row) {
    for (DcPredictor& predictor : predictors) predictor.StartRow();
    for (int column = 0; column < header_.columns; ++column) {
      const Macroblock macroblock = header_.keyFrame ? Macroblock() : macroblocks_.Read(modes, row, column);
      if (!header_.keyFrame) PrefetchReference(row, column);
      for (int index = 0; index < kBlocks; ++index) {
        const BlockPlace place = BlockPlace::Of(index, row, column);
        const bool chroma = place.plane != 0;
        DcPredictor& predictor = predictors[place.plane];
        const int end = tokens.Read(chroma, predictor.Context(place), block);
        block[0] = predictor.Resolve(place, macroblock.reference, block[0]);
        if (chroma && lumaOnly_) {
          block = {};
          continue;
        }
        const Plane& plane = current_[place.plane];
        Predict(place, macroblock.reference, macroblock.vectors[index]);
        AddResidual(block, coefficients_.coefficientCount[end], steps, plane.At(place), plane.stride);
      }
    }
  }
  return !modes.Exhausted() && !tokens.Exhausted();
}

// Most blocks are predicted from near their own place. The rows that a macroblock a few places to the right
// will read are fetched early, since each row of them is a cache line of its own.
void ArithDctDecoder::PrefetchReference(int row, int column) const {
  constexpr int kAhead = 4;
  constexpr int kReach = 2;
  if (column % kAhead != 0) return;
  for (size_t index = 0; index < previous_.Planes().size(); ++index) {
    const Yuv::Plane& plane = previous_[index];
    const int size = index == 0 ? Yuv::kMacroblockSize : Yuv::kBlockSize;
    const int x = std::min((column + 2 * kAhead) * size, plane.width - 1);
    for (int y = row * size - kReach; y < (row + 1) * size + kReach + 1; ++y)
      __builtin_prefetch(plane.At(x, y));
  }
}

void ArithDctDecoder::Predict(const Yuv::BlockPlace& place, ArithDct::Reference reference,
                              Yuv::MotionVector vector) {
  using namespace ArithDct;
  const Plane plane = current_[place.plane];
  if (reference == Reference::None) {
    for (int y = 0; y < kBlockSize; ++y) std::memset(plane.At(place.x, place.y + y), kMidGray, kBlockSize);
  } else {
    const FrameBuffer& source = reference == Reference::Golden ? golden_ : previous_;
    PredictBlock(header_, source[place.plane], place, vector, plane.At(place));
  }
}

const Yuv::FrameBuffer& ArithDctDecoder::PostProcess() {
  if (budget_.Level() == ArithDct::PostProcessLevel::Off) return previous_;
  const int64_t start = Clock::SystemMicros();
  for (size_t plane = 0; plane < previous_.Planes().size(); ++plane) {
    PostProcessPlane(previous_[plane], filtered_[plane], plane == 0, budget_.Level(), smoothedQuantizer_);
  }
  budget_.AfterFiltering(Clock::SystemMicros() - start);
  return filtered_;
}

DecodedFrameHead ArithDctDecoder::Picture() const {
  DecodedFrameHead picture = picture_;
  if (alpha_ && alpha_->picture_.width >= picture.width && alpha_->picture_.height >= picture.height) {
    picture.alpha = alpha_->picture_.y;
    picture.alphaStride = alpha_->picture_.lumaStride;
  }
  return picture;
}

}  // namespace lirra
