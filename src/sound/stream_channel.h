// Plays the blocks of a timeline or a network stream, and counts the samples that have been heard, which is
// the clock that the pictures follow. Silence that stands for a frame without sound counts; silence while the
// feed has nothing to give does not.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "sound/codecs/sound_decoder.h"
#include "sound/sound_channel.h"

namespace lirra {

class StreamChannel;

// Both are called on the mixer thread, under the mixer's lock.
class SoundFeed {
 public:
  // Hands the channel its next block, if the next frame has one. False when the feed has to wait.
  virtual bool FetchFrame(StreamChannel& channel) = 0;
  // Once true, the channel completes with the block that it has.
  virtual bool HasEnded() const { return false; }

 protected:
  ~SoundFeed() = default;
};

class StreamChannel final : public SoundChannel {
 public:
  // A frame without a block is `format.samples` of silence. The feed must stop the channel before it goes.
  static std::shared_ptr<StreamChannel> Create(Timeline& owner, SoundFeed& feed, const SoundInfo& format);

  // ---- For the feed, in FetchFrame ----

  // Plays `samples` of the block, whose format may be a new one. Its bytes must stay until the next block.
  void PlayBlock(const SoundInfo& block, int samples, bool restartDecoder = false);
  // Drops that many decoded samples of the block just given.
  void SkipSamples(int count) { decoder_->Skip(count); }
  // What stands for this frame if its block has no samples.
  void SetSilenceOfFrame(int samples) { silenceOfFrame_ = samples; }

  // ---- From any thread ----

  // At the sound's own rate. It grows by a buffer at a time, and read first it is never ahead of its time.
  int64_t SamplesHeard() const { return heard_; }
  void AddSamplesHeard(int64_t samples) { heard_ += samples; }
  int64_t LastHeardTimeMs() const { return heardTimeMs_; }
  // The feed had nothing to give when it was last asked.
  bool IsHeld() const { return held_; }
  // The position that has been heard, in frames of the format that the channel was made with.
  int StreamFrame() const;

 private:
  StreamChannel(Timeline& owner, SoundFeed& feed, const SoundInfo& format);

  bool Prepare() override;
  void Produce(Buffer buffer, int slot) override;
  void OnBufferHeard(int slot) override;
  // Returns the count of frames that are to be credited.
  int Decode(Buffer buffer, SoundFormat& format);
  bool FetchBlock();

  SoundFeed& feed_;
  const SoundInfo firstFormat_;
  SoundInfo block_;
  SoundDecoderSet decoders_;
  SoundDecoder* decoder_ = nullptr;
  int samplesLeft_ = 0;
  bool silent_ = false;  // Those samples are silence.
  std::optional<int> silenceOfFrame_;
  bool fadedIn_ = false;

  std::array<int, kMaxBuffers> credits_{};  // The samples in each buffer that waits to be heard.
  std::atomic<int64_t> heard_ = 0;
  std::atomic<int64_t> heardTimeMs_ = 0;
  std::atomic<bool> held_ = false;
};

}  // namespace lirra
