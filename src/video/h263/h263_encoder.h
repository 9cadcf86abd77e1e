// The encoder of the H.263-type codec, for captured images of one size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "foundation/memory.h"
#include "video/h263/h263_error.h"
#include "video/h263/motion_search.h"
#include "video/h263/picture_header.h"
#include "video/h263/rate_control.h"
#include "video/yuv/rgb_to_yuv.h"

namespace lirra {

struct EncoderParams {
  int disposableInterval = 0;  // Disposable pictures after each key or inter picture.
  // Drops frames when the stream is over its target, rather than let the quality fall below this.
  std::optional<int> droppingQuality;
  bool motionSearch = true;
  bool deblocking = false;  // Asks decoders for their post filter.
  bool ownKeyFrameQuantizer = true;
};

struct EncodeRequest {
  bool keyFrame = false;
  int bytesPerFrame = 0;  // With 0 the quality, 0 to 100, decides alone.
  int quality = 0;
  double frameRate = 0;
};

struct EncodedPicture {
  H263Error error = H263Error::None;
  size_t size = 0;  // 0 for a frame that was dropped.
  H263PictureType type = H263PictureType::Intra;
  std::optional<int> similarity;  // To the pictures before, from 0 to 100.
};

class H263Encoder : public Pooled {
 public:
  // Null for a size that the format or the memory does not allow.
  static std::unique_ptr<H263Encoder> Create(int width, int height, const EncoderParams& params);

  // No picture is larger.
  size_t MaxPictureBytes() const;
  // The source has the encoder's size. After an error, ask for a key frame.
  EncodedPicture Encode(const ConvertSource& source, const EncodeRequest& request, std::span<uint8_t> output);
  // What a decoder makes of the last picture.
  const DecodedFrameHead& Reconstruction() const { return reconstruction_; }

 private:
  H263Encoder(int width, int height, const EncoderParams& params);

  H263PictureType NextType(bool keyFrame);
  std::optional<int> Similarity(const EncodeRequest& request) const;
  void WritePicture(H263::BitWriter& bits);

  const EncoderParams params_;
  const int rows_;
  const int columns_;
  H263PictureHeader header_;
  H263RateControl rate_;
  H263::MotionSearch search_;
  Yuv::FrameBuffer input_, current_, reference_;
  DecodedFrameHead reconstruction_;
  int64_t picturesEncoded_ = 0;
  int disposablesSent_ = 0;
};

}  // namespace lirra
