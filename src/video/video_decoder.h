// Turns the frames of one video, embedded or streamed, into the picture of a video object. A frame is decoded
// first and shown only if that worked, so a damaged one leaves the object's picture as it was. A decoder is
// shared by the stream that feeds it, the objects that show it and the bitmaps that read their rows from it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/memory.h"
#include "video/video_codec.h"

namespace lirra {

class BitmapBuffer;
class DisplayObject;
class MediaMessage;
struct ConvertTarget;
struct VideoCharacter;

class VideoDecoder : public Pooled {
 public:
  // Null for a codec that has none.
  static std::shared_ptr<VideoDecoder> Create(VideoCodec codec);
  // Gives a video object the decoder for its definition's codec, if that is one for embedded frames.
  static bool AttachToVideo(DisplayObject& video);

  // Makes the object's bitmap fit for a picture, and stops hiding it; null when there is no memory for it.
  // With `direct` it may be left without pixels of its own, if nothing about the object needs them.
  static BitmapBuffer* UpdateVideoBitmap(DisplayObject& video, int width, int height, bool direct,
                                         bool alpha);
  // The pixels of a 32-bit bitmap.
  static ConvertTarget TargetOf(const BitmapBuffer& bitmap);

  virtual ~VideoDecoder() = default;

  virtual bool Supports(VideoCodec codec) const = 0;

  // Without an object the frame only advances the decoder. A frame must be decoded once only: further objects
  // get it through ShowPicture. The caller invalidates them all.
  bool DecodeStreamFrame(DisplayObject* video, const MediaMessage& message, bool direct);
  // Gives the object the picture that was decoded last.
  virtual void ShowPicture(DisplayObject& video, bool direct) = 0;

  // Both take the data of one frame of an embedded video.
  bool DecodeMovieFrame(DisplayObject& video, std::span<const uint8_t> data);
  virtual bool IsKeyFrame(VideoCodec codec, std::span<const uint8_t> data) const = 0;

  // Takes the deblocking setting of the object that is about to show a frame, 0 to 7.
  virtual void SetDeblocking(int) {}

 protected:
  // After every decode, whether it worked or not: what was taken from the last picture is stale.
  virtual void ForgetLastPicture() {}

 private:
  // The payload has its first byte, with a frame type.
  virtual bool DecodePayload(std::span<const uint8_t> payload) = 0;
  virtual bool DecodeEmbedded(std::span<const uint8_t> data, VideoCodec codec, int width, int height) = 0;
};

}  // namespace lirra
