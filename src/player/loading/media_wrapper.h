// A loaded image or sound becomes a small movie in memory, which the ordinary parser then reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "player/loading/movie_writer.h"
#include "sound/codecs/sound_info.h"

namespace lirra {

struct Mp3FrameHeader;

// The id of the sound in the wrapper of an event sound.
inline constexpr uint16_t kWrappedSoundId = 1;

struct ImageSize {
  int width = 0;
  int height = 0;
};

namespace MediaWrapper {

// Nothing when the header of the JPEG, PNG or GIF file cannot be read, or the image is empty.
std::optional<ImageSize> ReadImageSize(std::span<const uint8_t> image);
// One frame of the image's size, in which a rectangle is filled with the image.
MovieWriter WrapImage(std::span<const uint8_t> image, ImageSize size, int hostVersion);
// No frame at all: only the definition of the sound, from its first MP3 frame on.
MovieWriter WrapEventMp3(std::span<const uint8_t> file, int hostVersion);
SoundFormat FormatOfMp3(const Mp3FrameHeader& frame, SoundCodec codec = SoundCodec::Mp3);

}  // namespace MediaWrapper
}  // namespace lirra
