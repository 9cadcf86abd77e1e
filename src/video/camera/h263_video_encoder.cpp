#include "video/camera/h263_video_encoder.h"

#include "foundation/numbers/int_conversion.h"
#include "platform/clock.h"
#include "video/h263/h263_encoder.h"
#include "video/video_codec.h"

namespace lirra {
namespace {

VideoFrameType FrameTypeOfPicture(H263PictureType type) {
  if (type == H263PictureType::Intra) return VideoFrameType::Key;
  return type == H263PictureType::Inter ? VideoFrameType::Inter : VideoFrameType::Disposable;
}

}  // namespace

H263VideoEncoder::H263VideoEncoder() = default;
H263VideoEncoder::~H263VideoEncoder() = default;

MediaMessagePtr H263VideoEncoder::Encode(const CameraFrame& frame) {
  if (frame.image.width != width_ || frame.image.height != height_)
    Resize(frame.image.width, frame.image.height);
  if (!codec_) return nullptr;

  const CameraSettings& settings = frame.settings;
  const EncodeRequest request{
      .keyFrame = framesSinceKey_ == 0,
      .bytesPerFrame =
          settings.quality > 0 ? 0 : TruncateToInt32(settings.bandwidth / double{frame.frameRate}),
      .quality = settings.quality,
      .frameRate = frame.frameRate,
  };
  const EncodedPicture picture = codec_->Encode(frame.image, request, payload_.Span().subspan(1));
  const bool encoded = picture.error == H263Error::None;
  if (encoded) similarity_ = picture.similarity.value_or(0);

  MediaMessagePtr message;
  if (encoded && FitsBandwidth(frame, picture.size)) {
    payload_[0] = VideoFirstByte(FrameTypeOfPicture(picture.type), VideoCodec::H263);
    message =
        MediaMessage::Make(RtmpMessageType::Video, payload_.Span().first(1 + picture.size), Clock::Now31());
  }
  framesSinceKey_ = message ? (framesSinceKey_ + 1) % settings.keyFrameInterval : 0;
  return message;
}

void H263VideoEncoder::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  framesSinceKey_ = 0;
  // Every other picture is disposable, so that a congested line can halve the rate without harm.
  codec_ = H263Encoder::Create(width, height,
                               {.disposableInterval = 1, .droppingQuality = {}, .motionSearch = false});
  if (codec_ && !payload_.AllocateUninitialized(1 + codec_->MaxPictureBytes())) codec_.reset();
  if (!codec_) similarity_ = 0;
}

// With a fixed quality the bandwidth can only be kept by leaving frames out.
bool H263VideoEncoder::FitsBandwidth(const CameraFrame& frame, size_t bytes) {
  if (frame.settings.bandwidth == 0 || frame.settings.quality == 0) {
    sentBytes_.Clear();
    return true;
  }
  const bool fits = sentBytes_.ValuePerSecond() <= frame.settings.bandwidth;
  sentBytes_.AddSample(fits ? static_cast<int64_t>(bytes) : 0, frame.frameRate);
  return fits;
}

}  // namespace lirra
