#include "sound/sound_channel.h"

#include <utility>

#include "builtins/sound/sound_peer.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"
#include "sound/sound_mixer.h"

namespace lirra {
namespace {

size_t SamplesPerMixerBuffer(SoundFormat format) {
  return (SoundChannel::kBufferFrames >> format.RateShift()) * format.Channels();
}

}  // namespace

SoundChannel::SoundChannel(Timeline& owner)
    : player_(owner.player), owner_(owner.Ref()), transformClip_(owner_) {}

SoundChannel::~SoundChannel() = default;

void SoundChannel::ReportTo(ClipRef* soundObject) {
  soundObject_ = soundObject;
  const ScriptObject* object = soundObject ? soundObject->Resolve() : nullptr;
  if (const SoundPeer* peer = object ? object->PeerAs<SoundPeer>() : nullptr) position_ = peer->position;
}

void SoundChannel::SetTransformClip(Timeline* clip) {
  if (transformClip_.Get() == clip) return;
  transformClip_ = clip ? clip->Ref() : SharedRef<Timeline>();
  player_.settings.Mixer().PublishTransforms();
}

void SoundChannel::Stop() { player_.settings.Mixer().StopChannel(*this); }

std::span<int16_t> SoundChannel::UnpackDecoded(Buffer buffer, SoundFormat format) {
  const std::span<int16_t> samples = buffer.first(SamplesPerMixerBuffer(format));
  if (!format.Is16Bit()) SoundBlock::UnpackBytes(samples);
  return samples;
}

void SoundChannel::ConvertUnpacked(Buffer buffer, SoundFormat format) {
  const size_t count = SamplesPerMixerBuffer(format);
  const SoundBlock::Frame last{buffer[count - format.Channels()], buffer[count - 1]};
  if (std::exchange(previousFormat_, format) != format) previousFrame_ = {buffer[0], buffer[1]};
  SoundBlock::Convert(buffer, format, std::exchange(previousFrame_, last));
}

void SoundChannel::Complete() {
  completed_ = true;
  playing_ = false;
}

}  // namespace lirra
