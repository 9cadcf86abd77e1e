// Turns the frames of one video into pixels.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

class DisplayObject;

class VideoDecoder {
 public:
  // Gives a video object the decoder for its definition's codec.
  static bool AttachToVideo(DisplayObject& video);

  virtual ~VideoDecoder() = default;

  // Both take the data of one frame of an embedded video.
  virtual bool DecodeMovieFrame(DisplayObject& video, std::span<const uint8_t> data) = 0;
  virtual bool IsKeyFrame(DisplayObject& video, std::span<const uint8_t> data) = 0;
};

}  // namespace lirra
