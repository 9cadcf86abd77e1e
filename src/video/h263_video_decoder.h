// The video decoder for the H.263-type codec, whose pictures carry their own size.
#pragma once

#include <cstdint>
#include <span>

#include "video/dct_video_decoder.h"
#include "video/h263/h263_decoder.h"

namespace lirra {

class H263VideoDecoder final : public DctVideoDecoder {
 public:
  bool Supports(VideoCodec codec) const override { return codec == VideoCodec::H263; }
  bool IsKeyFrame(VideoCodec codec, std::span<const uint8_t> data) const override;
  void SetDeblocking(int setting) override;

 private:
  bool DecodePayload(std::span<const uint8_t> payload) override { return Decode(payload.subspan(1)); }
  bool DecodeEmbedded(std::span<const uint8_t> data, VideoCodec, int, int) override { return Decode(data); }
  bool Decode(std::span<const uint8_t> data);

  H263Decoder codec_;
};

}  // namespace lirra
