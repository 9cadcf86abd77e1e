// What becomes of each recorded block: it is amplified, measured, and while there is more than silence,
// encoded into a timestamped audio message. It knows neither devices nor threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "sound/codecs/sound_info.h"
#include "sound/codecs/speech_codec.h"
#include "stream/rtmp/media_message.h"

namespace lirra {

class CapturePipeline {
 public:
  static constexpr int kDefaultSilenceTimeoutMs = 2000;

  struct Settings {
    double gain = 50;          // 0 to 100; 50 leaves the samples as they are.
    double silenceLevel = 10;  // 0 to 100.
    int silenceTimeoutMs = kDefaultSilenceTimeoutMs;
  };
  struct Result {
    int activityLevel = 0;    // 0 to 100.
    MediaMessagePtr message;  // Null during silence; the one with which silence begins is empty.
  };

  // A speech format, for the blocks that follow.
  void SetFormat(SoundFormat format);
  // The block is a whole number of the codec's. `dampsEcho` halves it without changing the activity level.
  Result Process(std::span<int16_t> block, const Settings& settings, bool dampsEcho);
  bool IsSilent() const { return silent_; }

 private:
  void AdvanceClock(int64_t nowMs, size_t samples);
  MediaMessagePtr Encode(std::span<const int16_t> block);

  SoundFormat format_;
  SpeechEncoder encoder_;
  bool silent_ = true;
  std::optional<int64_t> quietSinceMs_;

  // Blocks that come in a burst are spaced by their samples, counted from the last that came late.
  int64_t clockMs_ = 0;
  std::optional<int64_t> baseMs_;
  int64_t samplesSinceBase_ = 0;
};

}  // namespace lirra
