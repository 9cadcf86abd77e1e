// Turns the frames of one video into pixels.
#pragma once

namespace lirra {

class DisplayObject;

class VideoDecoder {
 public:
  // Gives a video object the decoder for its definition's codec.
  static bool AttachToVideo(DisplayObject& video);
};

}  // namespace lirra
