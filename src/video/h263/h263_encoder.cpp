#include "video/h263/h263_encoder.h"

#include <utility>

#include "video/h263/h263_decoder.h"
#include "video/h263/picture_writer.h"

namespace lirra {

std::unique_ptr<H263Encoder> H263Encoder::Create(int width, int height, const EncoderParams& params) {
  if (std::min(width, height) < 1 || std::max(width, height) > UINT16_MAX ||
      int64_t{width} * height > H263Decoder::kMaxPixels) {
    return nullptr;
  }
  std::unique_ptr<H263Encoder> encoder(new H263Encoder(width, height, params));
  for (Yuv::FrameBuffer* buffer : {&encoder->input_, &encoder->current_, &encoder->reference_}) {
    if (!buffer->Allocate(encoder->columns_ * Yuv::kMacroblockSize, encoder->rows_ * Yuv::kMacroblockSize)) {
      return nullptr;
    }
    buffer->Fill(H263::kFirstReferenceGray);
  }
  return encoder;
}

H263Encoder::H263Encoder(int width, int height, const EncoderParams& params)
    : params_(params),
      rows_(Yuv::MacroblocksFor(height)),
      columns_(Yuv::MacroblocksFor(width)),
      header_{.temporalReference = -1, .width = width, .height = height, .deblocking = params.deblocking},
      search_(rows_ * columns_) {}

size_t H263Encoder::MaxPictureBytes() const {
  // At worst every coefficient of every block is an escape with a long level, after the longest header.
  constexpr size_t kLongEscapeBits = 7 + 1 + 1 + H263::kEscapeRunBits + H263::kLongLevelBits;
  constexpr size_t kMacroblockBytes = Yuv::kBlocks * Yuv::kCoefficients * kLongEscapeBits / 8 + 32;
  // The one more covers the picture header and the bytes that the writer keeps free.
  return (rows_ * columns_ + 1) * kMacroblockBytes;
}

EncodedPicture H263Encoder::Encode(const ConvertSource& source, const EncodeRequest& request,
                                   std::span<uint8_t> output) {
  rate_.BeginFrame({
      .targetBits = 8 * std::max<int64_t>(request.bytesPerFrame, 0),
      .quality = request.quality,
      .maxQuantizer = H263RateControl::QuantizerForQuality(params_.droppingQuality.value_or(0)),
      .ownKeyFrameQuantizer = params_.ownKeyFrameQuantizer,
      .macroblocks = rows_ * columns_,
  });
  if (params_.droppingQuality && rate_.DropFrame()) return {};

  ConvertRgbToYuv(source, input_);
  header_.temporalReference = (header_.temporalReference + 1) % 256;
  header_.type = NextType(request.keyFrame);
  const std::optional<int> similarity = Similarity(request);
  H263::BitWriter bits(output);
  WritePicture(bits);
  if (!bits.Ok()) return {.error = H263Error::BufferFull};

  ++picturesEncoded_;
  reconstruction_ = current_.Head(header_.width, header_.height);
  if (header_.type != H263PictureType::DisposableInter) {
    std::swap(current_, reference_);
    if (params_.motionSearch) reference_.ExtendBorders();
  }
  return {
      .size = static_cast<size_t>(bits.BitPosition() / 8), .type = header_.type, .similarity = similarity};
}

H263PictureType H263Encoder::NextType(bool keyFrame) {
  if (!keyFrame && disposablesSent_ < params_.disposableInterval) {
    ++disposablesSent_;
    return H263PictureType::DisposableInter;
  }
  disposablesSent_ = 0;
  return keyFrame ? H263PictureType::Intra : H263PictureType::Inter;
}

std::optional<int> H263Encoder::Similarity(const EncodeRequest& request) const {
  constexpr int kVideoLumaRange = 235 - 16;
  if (!request.keyFrame)
    return H263::MeasureSimilarity(input_[0], reference_[0], kVideoLumaRange, request.frameRate);
  if (picturesEncoded_ == 0) return std::nullopt;
  // A key picture is held against the frame that it is about to replace, once there has been one.
  const Yuv::Plane& earlier = picturesEncoded_ > 1 ? current_[0] : reference_[0];
  return H263::MeasureSimilarity(input_[0], earlier, UINT8_MAX, request.frameRate);
}

void H263Encoder::WritePicture(H263::BitWriter& bits) {
  const bool intra = header_.type == H263PictureType::Intra;
  rate_.BeginPicture(intra);
  header_.quantizer = rate_.Quantizer();
  header_.Write(bits);

  H263::PictureWriter writer(bits, rate_, input_, intra ? nullptr : &reference_, current_);
  int intraMacroblocks = 0;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const H263::MacroblockChoice choice =
          intra ? H263::MacroblockChoice()
                : search_.Choose(input_[0], reference_[0], row, column, params_.motionSearch);
      intraMacroblocks += IsIntra(choice.type);
      writer.WriteMacroblock(row, column, choice);
      rate_.CountMacroblock();
    }
    rate_.EndRow(bits.BitPosition());
  }
  bits.PadToByte();
  rate_.EndPicture(bits.BitPosition());
  // Macroblocks that were refreshed together should not all fall due together.
  if (10 * intraMacroblocks > 3 * rows_ * columns_) search_.RandomiseUpdateCounters();
}

}  // namespace lirra
