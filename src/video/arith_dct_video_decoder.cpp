#include "video/arith_dct_video_decoder.h"

#include "foundation/bytes/byte_reader.h"

namespace lirra {
namespace {

bool IsArithDctKeyFrame(std::span<const uint8_t> frame) {
  constexpr uint8_t kInterFrameBit = 0x80;
  return !frame.empty() && (frame[0] & kInterFrameBit) == 0;
}

}  // namespace

bool ArithDctVideoDecoder::Supports(VideoCodec codec) const {
  return codec == VideoCodec::ArithDct || codec == VideoCodec::ArithDctAlpha;
}

bool ArithDctVideoDecoder::IsKeyFrame(VideoCodec codec, std::span<const uint8_t> data) const {
  const std::optional<Frames> frames = Split(data, codec);
  return frames && IsArithDctKeyFrame(frames->color);
}

std::optional<ArithDctVideoDecoder::Frames> ArithDctVideoDecoder::Split(std::span<const uint8_t> data,
                                                                        VideoCodec codec) {
  if (codec != VideoCodec::ArithDctAlpha) return Frames{data, std::nullopt};
  ByteReader reader(data);
  const std::span<const uint8_t> color = reader.ReadBytes(reader.ReadU24Be());
  if (!reader.Ok()) return std::nullopt;
  return Frames{color, reader.Rest()};
}

bool ArithDctVideoDecoder::DecodePayload(std::span<const uint8_t> payload) {
  ByteReader reader(payload);
  const VideoCodec codec = CodecOf(reader.ReadU8());
  const uint8_t cropping = reader.ReadU8();
  const std::optional<Frames> frames = Split(reader.Rest(), codec);
  if (!reader.Ok() || !frames) return false;
  if (IsArithDctKeyFrame(frames->color) && !TakeSizeFromKeyFrame(frames->color, cropping)) return false;
  return Decode(*frames);
}

bool ArithDctVideoDecoder::DecodeEmbedded(std::span<const uint8_t> data, VideoCodec codec, int width,
                                          int height) {
  const std::optional<Frames> frames = Split(data, codec);
  if (!frames) return false;
  shown_ = {width, height};
  return Decode(*frames);
}

bool ArithDctVideoDecoder::TakeSizeFromKeyFrame(std::span<const uint8_t> frame, uint8_t cropping) {
  const std::optional<ArithDctDecoder::Size> coded = color_.ParseHeader(frame);
  picture_ = color_.Picture();
  if (coded) shown_ = {coded->width - (cropping >> 4), coded->height - (cropping & 0xF)};
  return coded.has_value();
}

bool ArithDctVideoDecoder::Decode(const Frames& frames) {
  const auto decode = [this](ArithDctDecoder& codec, std::span<const uint8_t> frame) {
    codec.SetPostProcessing(postProcessing_);
    return codec.Decode(frame, shown_);
  };
  if (frames.alpha && !alpha_) alpha_ = std::make_unique<ArithDctDecoder>();
  color_.LinkAlpha(frames.alpha ? alpha_.get() : nullptr);
  // Both are held to the size that is shown, so an alpha frame that does not cover it is refused.
  const bool decoded = (!frames.alpha || decode(*alpha_, *frames.alpha)) && decode(color_, frames.color);
  picture_ = color_.Picture();
  return decoded;
}

}  // namespace lirra
