#include "sound/event_channel.h"

#include <algorithm>

#include "player/movie/character_record.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "sound/sound_mixer.h"

namespace lirra {

bool EventChannel::Start(Timeline& owner, CharacterRecord* character, const SoundStart& start, int version,
                         ClipRef* completion) {
  if (!character || !character->As<SoundCharacter>()) return false;
  SoundMixer& mixer = owner.player.settings.Mixer();
  if (start.stop) mixer.StopSound(*character);
  if (start.stop || (start.noMultiple && mixer.IsPlaying(*character))) return false;
  const std::shared_ptr<EventChannel> channel(new EventChannel(owner, *character, start));
  channel->ReportTo(completion);
  return mixer.AddChannel(channel, version);
}

EventChannel::EventChannel(Timeline& owner, CharacterRecord& character, const SoundStart& start)
    : SoundChannel(owner),
      character_(character.shared_from_this()),
      sound_(character.As<SoundCharacter>()->info),
      envelope_(start.envelope),
      firstFrame_(start.inPoint >> sound_.format.RateShift()),
      endFrame_(std::min<int64_t>(start.outPoint >> sound_.format.RateShift(), sound_.samples)),
      playsLeft_(std::max(start.loops, 1)) {}

bool EventChannel::Prepare() {
  if (firstFrame_ < 0 || firstFrame_ >= endFrame_) return false;
  decoder_ = SoundDecoder::Create(sound_.format.Codec());
  if (decoder_) Rewind();
  return decoder_ != nullptr;
}

void EventChannel::Rewind() {
  frame_ = firstFrame_;
  decoder_->Setup(sound_, true);
  decoder_->Skip(firstFrame_);
}

void EventChannel::Produce(Buffer buffer, int) {
  const SoundFormat format = sound_.format;
  std::span<uint8_t> rest = SoundBlock::BytesFor(buffer, kBufferFrames >> format.RateShift(), format);
  while (!rest.empty()) {
    if (frame_ == endFrame_) {
      if (--playsLeft_ == 0) {
        std::fill(rest.begin(), rest.end(), format.SilenceByte());
        Complete();
        break;
      }
      Rewind();
    }
    const int64_t frames = std::min(std::ssize(rest) / format.BytesPerFrame(), endFrame_ - frame_);
    decoder_->Decompress(rest.first(frames * format.BytesPerFrame()));
    rest = rest.subspan(frames * format.BytesPerFrame());
    frame_ += frames;
  }
  if (position_) *position_ = frame_ << format.RateShift();

  UnpackDecoded(buffer, format);
  ConvertUnpacked(buffer, format);
  SoundBlock::ApplyEnvelope(buffer, SoundMixer::kFormat, envelopePosition_, envelope_);
  envelopePosition_ += kBufferFrames;
}

}  // namespace lirra
