// Plays a queue of buffers, at a rate of their own, as one voice of the output. The queue starts out held and
// is held again whenever it runs dry, so that its owner can gather enough sound before it goes on.
//
// One thread at a time writes; the questions may be asked from any.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <mutex>
#include <span>
#include <vector>

#include "sound/codecs/sound_info.h"
#include "sound/devices/audio_output.h"

namespace lirra {

class WaveOutDevice final : private AudioOutput::Voice {
 public:
  explicit WaveOutDevice(AudioOutput& output);
  ~WaveOutDevice();

  // True when it is open, which it may have been before.
  bool Open(SoundFormat format);
  // Drops what is queued.
  void Close();

  // The samples have the rate and channels that it was opened with.
  void Write(std::span<const int16_t> samples, uint32_t timestamp);
  void Release();
  bool IsHeld() const;
  int QueuedMs() const;
  // The timestamp of what is being heard. It stands still while the queue is held.
  uint32_t ClockMs() const;

 private:
  using Frame = std::array<int, AudioOutput::kChannels>;
  struct Buffer {
    std::vector<int16_t> samples;
    int durationMs = 0;
    uint32_t endTimestamp = 0;
  };

  void AddSamplesTo(std::span<int16_t> out) override;
  bool StepToNextFrame();
  void RetireFirstBuffer();

  AudioOutput& output_;
  bool open_ = false;

  mutable std::mutex mutex_;
  SoundFormat format_;
  std::list<Buffer> queue_;
  std::list<Buffer> spare_;  // So that a steady stream allocates nothing.
  bool held_ = true;
  int queuedMs_ = 0;
  uint32_t lastEndTimestamp_ = 0;
  int64_t lastEndTimeMs_ = 0;  // 0 until a buffer has ended since the queue was last held.

  size_t nextSample_ = 0;                 // In the first buffer.
  Frame from_{}, to_{};                   // The output lies between these two,
  int phase_ = AudioOutput::kSampleRate;  // so many 44100ths of the way.
};

}  // namespace lirra
