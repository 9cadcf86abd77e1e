// One playing sound, which gives the mixer one buffer of samples at a time. An EventChannel plays a whole
// sound of a movie; a StreamChannel plays the blocks that a timeline or a network stream feeds it.
//
// Channels are made and destroyed on the player thread. Once the mixer has one, its lock guards all that
// mixing touches.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "player/movie/shared_ref.h"
#include "sound/sound_block.h"
#include "sound/sound_transform.h"

namespace lirra {

class CharacterRecord;
class ClipRef;
class Player;
class Timeline;

// How far a Sound object's sound has been mixed, in samples at 44.1 kHz.
using SoundPosition = std::atomic<int64_t>;

class SoundChannel : public Pooled {
 public:
  static constexpr int kBufferFrames = 2048;
  static constexpr int kMaxBuffers = 32;  // That can wait to be heard.
  using Buffer = std::span<int16_t, 2 * kBufferFrames>;

  virtual ~SoundChannel();

  // The Sound object that follows the position and hears "onSoundComplete". Only before the channel starts.
  void ReportTo(ClipRef* soundObject);
  // The clip whose volume and pan apply: at first the owner.
  void SetTransformClip(Timeline* clip);
  // Once this returns, the mixer no longer touches the channel's sound or its feed.
  void Stop();
  bool IsPlaying() const { return playing_; }

 protected:
  explicit SoundChannel(Timeline& owner);

  // False when there is nothing to play.
  virtual bool Prepare() = 0;
  // Fills the buffer with 44.1 kHz stereo. `slot` is its place in the mixer's ring.
  virtual void Produce(Buffer buffer, int slot) = 0;
  // On the device's thread, without the mixer's lock.
  virtual void OnBufferHeard(int /*slot*/) {}
  // Null for a stream.
  virtual const CharacterRecord* Character() const { return nullptr; }

  // The samples of the format that make up one buffer, at its front. 8-bit ones are unpacked by this.
  static std::span<int16_t> UnpackDecoded(Buffer buffer, SoundFormat format);
  void ConvertUnpacked(Buffer buffer, SoundFormat format);
  void Complete();

  std::shared_ptr<SoundPosition> position_;  // Null without a Sound object.

 private:
  friend class SoundMixer;

  Player& player_;
  SharedRef<Timeline> owner_;
  SharedRef<Timeline> transformClip_;
  RootedPtr<ClipRef> soundObject_;
  int version_ = 0;
  std::atomic<bool> playing_ = false;
  bool completed_ = false;
  SoundTransform transform_;
  // How the last buffer ended, before conversion.
  std::optional<SoundFormat> previousFormat_;
  SoundBlock::Frame previousFrame_{};
};

}  // namespace lirra
