// Mixes the channels of all players into a ring of buffers, some way ahead of the sound device. A thread of
// its own keeps the ring full; the device's thread empties it, and tells the channels what has been heard.
// The device is held from the first sound until the ring has gone silent.
//
// Channels are added, stopped and let go of on the player thread only. The list changes under both locks, so
// either is enough to walk it, and the device never waits for a decoder.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "sound/codecs/sound_info.h"
#include "sound/devices/audio_output.h"
#include "sound/sound_channel.h"

namespace lirra {

class SoundMixer final : private AudioOutput::Voice {
 public:
  static constexpr SoundFormat kFormat = SoundFormat::Make(SoundCodec::Raw, 3, true, true);

  SoundMixer();
  ~SoundMixer();

  AudioOutput& Output() { return output_; }
  // For a host that takes the output itself, that of the stream players included. No thread mixes then.
  void DisconnectDevice() { output_.DisconnectDevice(); }
  void PullOutput(std::span<int16_t> samples);
  bool IsOpen() const { return open_; }
  // Keeps the mixer out of every feed and off the bytes of every block.
  [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(mixMutex_); }

  // False when the channel is refused. Content before version 8 may play fewer sounds at once.
  bool AddChannel(std::shared_ptr<SoundChannel> channel, int version);
  bool IsPlaying(const CharacterRecord& sound) const;
  void StopChannel(const SoundChannel& channel);
  void StopSound(const CharacterRecord& sound);
  // Those that the timeline started; with a name, only the ones exported under it.
  void StopMovieSounds(const Timeline& owner, std::optional<std::string_view> exportName = std::nullopt);
  void StopAll();
  // The sounds of a clip that goes away play on under the transform of the root movie.
  void ReleaseMovie(const Timeline& timeline);
  // Due whenever a sound transform has changed.
  void PublishTransforms();
  // Lets go of the channels that have ended, and lists their Sound objects in their players.
  void ReapChannels();
  // On the player thread: whether any channel has yet to be reaped.
  bool HasChannels() const { return !channels_.empty(); }

 private:
  static constexpr int kFirstBufferCount = 4;
  static constexpr size_t kBufferSamples = SoundChannel::Buffer::extent;
  using Samples = std::array<int16_t, kBufferSamples>;

  template <typename Matches>
  void StopWhere(Matches matches);
  bool HasRoomFor(int version) const;
  bool Open();
  void Close();
  void KeepFilling();
  void FillBuffers();
  std::optional<int> FreeSlot();
  void MixInto(int slot);
  void AddSamplesTo(std::span<int16_t> out) override;

  AudioOutput output_;
  std::vector<std::shared_ptr<SoundChannel>> channels_;

  std::mutex mixMutex_;
  std::condition_variable stateChanged_;
  std::thread thread_;
  bool quitting_ = false;
  std::atomic<bool> open_ = false;
  bool justOpened_ = false;
  int bufferCount_ = kFirstBufferCount;  // It grows when the device nearly runs dry, and never shrinks.
  int idleMixes_ = 0;

  std::mutex ringMutex_;
  std::vector<Samples> ring_;  // A slot belongs to the device's thread while it is queued.
  int firstQueued_ = 0;
  int queued_ = 0;
  size_t samplesPlayed_ = 0;  // Of the first queued buffer.
};

}  // namespace lirra
