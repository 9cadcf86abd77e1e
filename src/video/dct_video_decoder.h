// What the two DCT codecs share. Their pictures stay in the decoder's planes; unless the video object needs
// pixels of its own, only the rows that are drawn are ever converted.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "render/raster/external_pixels.h"
#include "video/video_decoder.h"
#include "video/yuv/decoded_frame_head.h"

namespace lirra {

class DctVideoDecoder : public VideoDecoder,
                        public ExternalPixels,
                        public std::enable_shared_from_this<DctVideoDecoder> {
 public:
  // Turns a bitmap that reads its rows from a decoder into one with the same picture in pixels of its own.
  static void GiveOwnPixels(BitmapBuffer& bitmap);

  void ShowPicture(DisplayObject& video, bool direct) override;

  void ConvertRow32(int x, int y, std::span<uint32_t> out) override;
  uint32_t Pixel32(int x, int y) override;
  void ConvertRow16(int x, int y, std::span<uint16_t> out, bool rgb565) override;
  uint16_t Pixel16(int x, int y, bool rgb565) override;

 protected:
  void ForgetLastPicture() override { ForgetCachedRows(); }

  // A view of the codec's planes, to be taken afresh after every call of the codec.
  DecodedFrameHead picture_;
};

}  // namespace lirra
