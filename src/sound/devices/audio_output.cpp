#include "sound/devices/audio_output.h"

#include <algorithm>

#include "platform/clock.h"

namespace lirra {
namespace {

constexpr int kOutputFramesPerTransfer = 512;
// A stream sound asks again on every frame, and looking for a device that is not there is slow.
constexpr int kOutputRetryMs = 10000;

}  // namespace

void AudioOutput::AddVoice(Voice& voice) {
  const std::lock_guard lock(voicesMutex_);
  voices_.push_back(&voice);
}

void AudioOutput::RemoveVoice(Voice& voice) {
  const std::lock_guard lock(voicesMutex_);
  std::erase(voices_, &voice);
}

bool AudioOutput::Hold() {
  const std::lock_guard lock(deviceMutex_);
  if (!disconnected_ && !device_ && !OpenDevice()) return false;
  ++holds_;
  return true;
}

void AudioOutput::Release() {
  const std::lock_guard lock(deviceMutex_);
  if (--holds_ == 0) device_.reset();
}

bool AudioOutput::OpenDevice() {
  if (Clock::SystemMs() < nextAttemptMs_) return false;
  if (!library_) library_.emplace();
  device_ = SdlDevice::Open(
      {.sampleRate = kSampleRate, .channels = kChannels, .framesPerTransfer = kOutputFramesPerTransfer},
      [this](std::span<int16_t> out) { Render(out); });
  if (device_) return true;
  library_.reset();
  nextAttemptMs_ = Clock::SystemMs() + kOutputRetryMs;
  return false;
}

void AudioOutput::Render(std::span<int16_t> out) {
  std::fill(out.begin(), out.end(), 0);
  const std::lock_guard lock(voicesMutex_);
  for (Voice* voice : voices_) voice->AddSamplesTo(out);
}

}  // namespace lirra
