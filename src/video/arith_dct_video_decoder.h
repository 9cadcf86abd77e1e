// The video decoder for the arithmetic-coded DCT codec. Its frames are coded in whole macroblocks, so the
// size to show comes from outside: from the definition of an embedded video, or from the cropping byte of a
// stream's key frame. A frame with alpha is two frames, the luma of the second being the alpha of the first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "video/arith_dct/arith_dct_decoder.h"
#include "video/dct_video_decoder.h"

namespace lirra {

class ArithDctVideoDecoder final : public DctVideoDecoder {
 public:
  bool Supports(VideoCodec codec) const override;
  bool IsKeyFrame(VideoCodec codec, std::span<const uint8_t> data) const override;
  void SetDeblocking(int setting) override { postProcessing_ = setting; }

 private:
  struct Frames {
    std::span<const uint8_t> color;
    std::optional<std::span<const uint8_t>> alpha;
  };

  static std::optional<Frames> Split(std::span<const uint8_t> data, VideoCodec codec);

  bool DecodePayload(std::span<const uint8_t> payload) override;
  bool DecodeEmbedded(std::span<const uint8_t> data, VideoCodec codec, int width, int height) override;
  bool TakeSizeFromKeyFrame(std::span<const uint8_t> frame, uint8_t cropping);
  bool Decode(const Frames& frames);

  std::unique_ptr<ArithDctDecoder> alpha_;  // Made for the first frame with alpha.
  ArithDctDecoder color_;
  ArithDctDecoder::Size shown_{};
  int postProcessing_ = 0;
};

}  // namespace lirra
