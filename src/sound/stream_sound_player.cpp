#include "sound/stream_sound_player.h"

#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "sound/devices/audio_device_registry.h"
#include "sound/sound_block.h"
#include "sound/sound_mixer.h"

namespace lirra {
namespace {

// A format byte with nothing after it holds no samples.
SoundInfo BlockOfPayload(std::span<const uint8_t> payload) {
  const SoundFormat format{payload[0]};
  const std::span<const uint8_t> data = payload.subspan(1);
  return {format, data.empty() ? 0 : SoundInfo::SamplesPerBlock(format, data.size()), data};
}

// One frame in so many is dropped, to catch up without being noticed; 0 when little is queued.
int ThinningStride(int queuedMs, int estimateMs) {
  if (queuedMs * int64_t{10} <= estimateMs * 12) return 0;
  const int excessMs = queuedMs - estimateMs;
  return excessMs > 1200 ? 16 : excessMs > 600 ? 32 : excessMs > 300 ? 64 : 128;
}

}  // namespace

StreamSoundPlayer::StreamSoundPlayer(Player& player, const Timeline* clip)
    : registry_(player.settings.AudioDevices()),
      clip_(clip),
      device_(player.settings.Mixer().Output()),
      transform_(SoundTransform::InForceFor(clip)),
      convertsSpeech_(player.settings.config.convert8kAnd16kAudio) {
  registry_.AddPlayer(*this);
}

StreamSoundPlayer::~StreamSoundPlayer() { registry_.RemovePlayer(*this); }

void StreamSoundPlayer::PublishTransform() {
  const std::lock_guard lock(transformMutex_);
  transform_ = SoundTransform::InForceFor(clip_);
}

void StreamSoundPlayer::ResetJitterEstimate() {
  const std::lock_guard lock(pushMutex_);
  jitter_.Reset();
}

void StreamSoundPlayer::PushAudioMessage(const MediaMessage& message) {
  const std::lock_guard lock(pushMutex_);
  const std::span<const uint8_t> payload = message.Payload();
  lastEmpty_ = payload.empty();
  if (payload.empty()) {
    skipMs_ = 0;
    jitter_.MarkGap();
    device_.Release();
    return;
  }
  if (SkipsAudio(payload)) return;

  const SoundInfo block =
      BlockOfPayload(convertsSpeech_ ? speechConverter_.ConvertPayload(payload) : payload);
  if (!block.format.IsSupported() || block.samples == 0) return;
  jitter_.Add(message.timestamp, static_cast<int>(block.DurationMs()));
  if (!PrepareFor(block.format)) return;
  decoder_->Setup(block, false);
  // An MP3 message may hold several frames.
  while (PlayBlock(block.samples, message.timestamp) && block.format.Codec() == SoundCodec::Mp3) {
  }
}

// With the most allowed queued, a stretch of what comes next is dropped whole.
bool StreamSoundPlayer::SkipsAudio(std::span<const uint8_t> payload) {
  if (skipMs_ > 0) {
    skipMs_ -= BlockOfPayload(payload).DurationMs();
    return true;
  }
  if (QueuedMs() >= JitterEstimator::kMaximumMs) skipMs_ = JitterEstimator::kMaximumMs - jitter_.Estimate();
  return false;
}

bool StreamSoundPlayer::PrepareFor(SoundFormat format) {
  if (!decoder_ || format != format_) {
    device_.Close();
    format_ = format;
    decoder_ = SoundDecoder::Create(format.Codec());
  }
  if (device_.Open(format)) return true;
  convertsSpeech_ = true;
  return false;
}

// False when the decoder had nothing more.
bool StreamSoundPlayer::PlayBlock(uint32_t frames, uint32_t timestamp) {
  const int channels = format_.Channels();
  samples_.resize(size_t{frames} * channels);
  const size_t decoded = decoder_->Decompress(SoundBlock::BytesFor(samples_, frames, format_));
  if (decoded == 0) return false;
  std::span<int16_t> samples = std::span(samples_).first(decoded * channels);
  if (!format_.Is16Bit()) {
    SoundBlock::UnpackBytes(samples);
    SoundBlock::ScaleUpBytes(samples);
  }
  {
    const std::lock_guard lock(transformMutex_);
    transform_.Apply(samples, channels);
  }

  const int estimateMs = jitter_.Estimate();
  if (const int stride = ThinningStride(QueuedMs(), estimateMs))
    samples = SoundBlock::Thin(samples, channels, stride);
  device_.Write(samples, timestamp);
  if (QueuedMs() >= estimateMs) device_.Release();
  return true;
}

}  // namespace lirra
