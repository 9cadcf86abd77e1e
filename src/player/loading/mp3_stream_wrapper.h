// Turns an MP3 file into a movie while it arrives: each MP3 frame becomes one movie frame that carries it as
// a block of stream sound. Bytes that are no frame are skipped; a frame counts once the header after it
// confirms it, or when it ends exactly with the chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "foundation/memory.h"
#include "player/loading/movie_writer.h"

namespace lirra {

struct Mp3FrameHeader;

class Mp3StreamWrapper : public Pooled {
 public:
  // What one chunk has added to the movie.
  struct Output {
    MovieWriter writer;
    bool hasHeader = false;
    int frames = 0;
    double durationMs = 0;
  };
  // Is shown the last bytes of the file so far, which may be a closing ID3 tag; false ends the work.
  using TailCheck = std::function<bool(std::span<const uint8_t>)>;

  explicit Mp3StreamWrapper(int hostVersion) : hostVersion_(hostVersion) {}

  Output Wrap(std::span<const uint8_t> chunk, const TailCheck& checkTail);
  // Of all frames so far, and of the first.
  double DurationMs() const { return durationMs_; }
  double FrameDurationMs() const { return frameDurationMs_; }

 private:
  void WrapPendingFrames(bool chunkEnds, Output& output);
  void WriteStreamHeader(const Mp3FrameHeader& header, Output& output);
  void WriteFrame(const Mp3FrameHeader& header, std::span<const uint8_t> frame, Output& output);

  const int hostVersion_;
  std::vector<uint8_t> pending_;  // Never more than one piece and the start of a frame.
  bool headerWritten_ = false;
  double durationMs_ = 0;
  double frameDurationMs_ = 0;
};

}  // namespace lirra
