// The decoder of the H.263-type codec: one coded picture in, one 4:2:0 picture out. It follows the stream's
// size. A picture is decoded aside and adopted only when it is whole, so a damaged one changes neither what
// is shown nor what the next is predicted from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "foundation/memory.h"
#include "video/h263/h263_error.h"
#include "video/h263/picture_header.h"
#include "video/yuv/decoded_frame_head.h"

namespace lirra {

enum class H263Deblocking { AsSignaled, Off, On };

class H263Decoder : public Pooled {
 public:
  static constexpr int64_t kMaxPixels = 4096 * 4096;

  H263Decoder();
  ~H263Decoder();

  static std::optional<H263PictureHeader> ParseHeader(std::span<const uint8_t> data);
  void SetPostFilterMode(H263Deblocking mode) { deblocking_ = mode; }
  H263Error Decode(std::span<const uint8_t> data);
  const DecodedFrameHead& Picture() const { return picture_; }

 private:
  struct Frames;

  void Show(const H263PictureHeader& header);

  std::unique_ptr<Frames> frames_;
  H263Deblocking deblocking_ = H263Deblocking::AsSignaled;
  DecodedFrameHead picture_;
};

}  // namespace lirra
