#include "stream/media/buffered_sound.h"

#include <cstdlib>
#include <utility>

#include "platform/clock.h"
#include "sound/codecs/mp3_frame_header.h"
#include "sound/sound_mixer.h"
#include "sound/stream_channel.h"

namespace lirra {
namespace {

// At 44.1 kHz.
constexpr int kSamplesPer10Ms = 441;
constexpr int kDefaultSilenceSamples = 2205;

uint32_t CountMp3Samples(std::span<const uint8_t> bytes) {
  uint32_t samples = 0;
  for (size_t at = 0; at < bytes.size();) {
    const std::optional<Mp3FrameHeader> header = Mp3::ParseFrameHeader(bytes.subspan(at));
    samples += header ? header->samples : 0;
    at += header && header->frameBytes > 0 ? header->frameBytes : 1;
  }
  return samples;
}

SoundInfo SoundOfPayload(std::span<const uint8_t> payload) {
  const SoundFormat format{payload[0]};
  const std::span<const uint8_t> data = payload.subspan(1);
  if (format.Codec() == SoundCodec::Mp3) return {format, CountMp3Samples(data), data};
  return {format, data.empty() ? 0 : SoundInfo::SamplesPerBlock(format, data.size()), data};
}

}  // namespace

BufferedSound::BufferedSound(Timeline& owner, SoundFeed& feed)
    : block_{SoundMixer::kFormat, 0, {}}, channel_(StreamChannel::Create(owner, feed, block_)) {}

BufferedSound::~BufferedSound() { channel_->Stop(); }

void BufferedSound::Play(MediaMessagePtr message) {
  block_ = SoundOfPayload(message->Payload());
  channel_->PlayBlock(block_, static_cast<int>(block_.samples));
  channel_->SetSilenceOfFrame(0);
  inSilence_ = false;

  const int64_t heard = channel_->SamplesHeard();
  const double blockEndMs = message->timestamp + MsOf(block_.samples);
  clockOffsetMs_ = blockEndMs - MsOf(std::abs(samplesHanded_ - heard)) - MsOf(heard);
  samplesHanded_ += block_.samples;
  if (playing_) played_.push_back(std::move(playing_));
  playing_ = std::move(message);
}

void BufferedSound::PlaySilence() {
  Hold();
  samplesHanded_ += SilenceSamples();
  inSilence_ = true;
}

void BufferedSound::Hold() { channel_->SetSilenceOfFrame(SilenceSamples()); }

int BufferedSound::SilenceSamples() const {
  const auto samples = static_cast<int>(block_.samples);
  return samples > 0 ? samples : kDefaultSilenceSamples >> block_.format.RateShift();
}

int64_t BufferedSound::PendingMs() const {
  return ((samplesHanded_ - channel_->SamplesHeard()) << block_.format.RateShift()) / kSamplesPer10Ms * 10;
}

std::optional<double> BufferedSound::ClockMs(bool guess) const {
  if (!clockOffsetMs_) return std::nullopt;
  const double heardMs = MsOf(channel_->SamplesHeard());
  const int64_t sinceMs = guess ? Clock::NowMs() - channel_->LastHeardTimeMs() : 0;
  return heardMs + *clockOffsetMs_ + static_cast<double>(sinceMs);
}

double BufferedSound::MsOf(int64_t samples) const {
  return static_cast<double>(samples << block_.format.RateShift()) * 10 / kSamplesPer10Ms;
}

}  // namespace lirra
