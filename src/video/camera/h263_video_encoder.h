// Turns a camera's frames into the video messages of one stream. It starts afresh with a key frame whenever
// the receiver would otherwise lack a reference: at a new size, and after a frame that was not sent.
#pragma once

#include <memory>

#include "foundation/memory/buffer.h"
#include "stream/rtmp/media_message.h"
#include "video/camera/camera_frame.h"
#include "video/camera/rate_sampler.h"

namespace lirra {

class H263Encoder;

class H263VideoEncoder {
 public:
  H263VideoEncoder();
  ~H263VideoEncoder();

  // Stamped with the present time. Null when the frame is dropped to keep the bandwidth, or cannot be
  // encoded.
  MediaMessagePtr Encode(const CameraFrame& frame);
  // Of the last frame to those before it, from 0 to 100 for no change.
  int Similarity() const { return similarity_; }

 private:
  void Resize(int width, int height);
  bool FitsBandwidth(const CameraFrame& frame, size_t bytes);

  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<H263Encoder> codec_;  // Null when it could not be made for this size.
  ByteBuffer payload_;
  int framesSinceKey_ = 0;
  int similarity_ = 0;
  RateSampler sentBytes_;
};

}  // namespace lirra
