#include "sound/microphone/capture_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/numbers/int_conversion.h"
#include "platform/clock.h"
#include "sound/sound_block.h"

namespace lirra {
namespace {

constexpr int kMaxActivityLevel = 100;
// The mean of the samples' magnitudes at the highest level.
constexpr double kFullActivityMean = 4096;

// From a tenth to ten times, evenly in decibels.
float FactorOfGain(double gain) { return gain > 0 ? static_cast<float>(std::pow(10.0, gain * 0.02 - 1)) : 0; }

// Returns the mean magnitude of the result.
float Amplify(std::span<int16_t> block, float factor) {
  int64_t sum = 0;
  for (int16_t& sample : block) {
    sample = SaturateSample(TruncateToInt32(sample * double{factor}));
    sum += std::abs(sample);
  }
  return static_cast<float>(sum) / static_cast<float>(block.size());
}

}  // namespace

void CapturePipeline::SetFormat(SoundFormat format) {
  format_ = format;
  encoder_ = {};
  baseMs_.reset();
}

CapturePipeline::Result CapturePipeline::Process(std::span<int16_t> block, const Settings& settings,
                                                 bool dampsEcho) {
  const float damping = dampsEcho ? 0.5f : 1;
  const float mean = Amplify(block, FactorOfGain(settings.gain) * damping);
  const int64_t nowMs = Clock::NowMs();
  AdvanceClock(nowMs, block.size());

  Result result;
  result.activityLevel =
      std::min(TruncateToInt32(mean / damping * kMaxActivityLevel / kFullActivityMean), kMaxActivityLevel);
  if (mean >= settings.silenceLevel * kFullActivityMean / kMaxActivityLevel) {
    silent_ = false;
    quietSinceMs_.reset();
  } else if (!silent_) {
    if (!quietSinceMs_) quietSinceMs_ = nowMs;
    silent_ = nowMs - *quietSinceMs_ >= settings.silenceTimeoutMs;
    if (silent_) result.message = Encode({});
  }
  if (silent_) {
    baseMs_.reset();
  } else {
    result.message = Encode(block);
  }
  return result;
}

void CapturePipeline::AdvanceClock(int64_t nowMs, size_t samples) {
  clockMs_ = std::max(clockMs_, nowMs);
  const int64_t expectedMs = baseMs_ ? *baseMs_ + samplesSinceBase_ * 1000 / format_.SampleRate() : 0;
  if (expectedMs > clockMs_) {
    clockMs_ = expectedMs;
  } else {
    baseMs_ = clockMs_;
    samplesSinceBase_ = 0;
  }
  samplesSinceBase_ += static_cast<int64_t>(samples);
}

MediaMessagePtr CapturePipeline::Encode(std::span<const int16_t> block) {
  auto message = std::make_unique<MediaMessage>(RtmpMessageType::Audio, Clock::Mask31(clockMs_));
  bool whole = block.empty() || message->Append({&format_.bits, 1});
  for (; whole && !block.empty(); block = block.subspan(SpeechCodec::kBlockSamples))
    whole = message->Append(encoder_.Encode(block.first<SpeechCodec::kBlockSamples>()));
  if (!whole) return nullptr;
  return message;
}

}  // namespace lirra
