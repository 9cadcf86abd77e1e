// The first byte of a video payload: the frame's type in its high four bits, the codec in its low four.
#pragma once

#include <cstdint>

namespace lirra {

// Movies and peers may use other values of both.
enum class VideoCodec : uint8_t { H263 = 2, Screen = 3, ArithDct = 4, ArithDctAlpha = 5, Screen2 = 6 };
// No decoder takes a frame of type None. No frame refers to a disposable one.
enum class VideoFrameType : uint8_t { None, Key, Inter, Disposable };

constexpr VideoCodec CodecOf(uint8_t firstByte) { return static_cast<VideoCodec>(firstByte & 0xF); }
constexpr VideoFrameType FrameTypeOf(uint8_t firstByte) {
  return static_cast<VideoFrameType>(firstByte >> 4);
}
constexpr uint8_t VideoFirstByte(VideoFrameType type, VideoCodec codec) {
  return static_cast<uint8_t>(static_cast<int>(type) << 4 | static_cast<int>(codec));
}

}  // namespace lirra
