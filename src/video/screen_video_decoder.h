// The video decoder for both versions of screen video. Its pictures always go into pixels of the object's
// own.
#pragma once

#include <cstdint>
#include <span>

#include "video/screen/screen_block_grid.h"
#include "video/video_decoder.h"

namespace lirra {

class ScreenVideoDecoder final : public VideoDecoder {
 public:
  bool Supports(VideoCodec codec) const override;
  bool IsKeyFrame(VideoCodec codec, std::span<const uint8_t> data) const override;
  void ShowPicture(DisplayObject& video, bool direct) override;

 private:
  bool DecodePayload(std::span<const uint8_t> payload) override { return grid_.DecodeFrame(payload); }
  bool DecodeEmbedded(std::span<const uint8_t> data, VideoCodec, int, int) override {
    return grid_.DecodeFrame(data);
  }

  ScreenBlockGrid grid_;
};

}  // namespace lirra
