#include "sound/devices/wave_out_device.h"

#include "platform/clock.h"
#include "sound/sound_block.h"

namespace lirra {
namespace {

// Buffers of less than a millisecond escape every limit on the time queued.
constexpr size_t kMaxQueuedBuffers = 4096;

}  // namespace

WaveOutDevice::WaveOutDevice(AudioOutput& output) : output_(output) { output_.AddVoice(*this); }

WaveOutDevice::~WaveOutDevice() {
  Close();
  output_.RemoveVoice(*this);
}

bool WaveOutDevice::Open(SoundFormat format) {
  if (open_) return true;
  open_ = output_.Hold();
  const std::lock_guard lock(mutex_);
  format_ = format;
  from_ = to_ = {};
  phase_ = AudioOutput::kSampleRate;
  return open_;
}

void WaveOutDevice::Close() {
  if (!open_) return;
  open_ = false;
  output_.Release();
  const std::lock_guard lock(mutex_);
  while (!queue_.empty()) RetireFirstBuffer();
  spare_.clear();
}

void WaveOutDevice::Write(std::span<const int16_t> samples, uint32_t timestamp) {
  const std::lock_guard lock(mutex_);
  if (queue_.size() == kMaxQueuedBuffers) held_ = false;
  if (queue_.size() == kMaxQueuedBuffers || samples.empty()) return;
  if (spare_.empty()) spare_.emplace_back();
  queue_.splice(queue_.end(), spare_, spare_.begin());
  Buffer& buffer = queue_.back();
  buffer.samples.assign(samples.begin(), samples.end());
  buffer.durationMs = static_cast<int>(samples.size() / format_.Channels() * 1000 / format_.SampleRate());
  buffer.endTimestamp = timestamp + buffer.durationMs;
  queuedMs_ += buffer.durationMs;
}

void WaveOutDevice::Release() {
  const std::lock_guard lock(mutex_);
  held_ = queue_.empty();
}

bool WaveOutDevice::IsHeld() const {
  const std::lock_guard lock(mutex_);
  return held_;
}

int WaveOutDevice::QueuedMs() const {
  const std::lock_guard lock(mutex_);
  return queuedMs_;
}

uint32_t WaveOutDevice::ClockMs() const {
  const std::lock_guard lock(mutex_);
  return lastEndTimestamp_ + static_cast<uint32_t>(lastEndTimeMs_ ? Clock::NowMs() - lastEndTimeMs_ : 0);
}

void WaveOutDevice::AddSamplesTo(std::span<int16_t> out) {
  constexpr int kWhole = AudioOutput::kSampleRate;
  const std::lock_guard lock(mutex_);
  const auto step = static_cast<int>(format_.SampleRate());
  for (size_t i = 0; i < out.size(); i += AudioOutput::kChannels) {
    if (phase_ + step > kWhole) {
      if (!StepToNextFrame()) return;
      phase_ -= kWhole;
    }
    phase_ += step;
    for (int side = 0; side < AudioOutput::kChannels; ++side) {
      const int64_t sample = from_[side] + int64_t{to_[side] - from_[side]} * phase_ / kWhole;
      out[i + side] = SaturateSample(out[i + side] + sample);
    }
  }
}

bool WaveOutDevice::StepToNextFrame() {
  if (held_) return false;
  const std::vector<int16_t>& samples = queue_.front().samples;
  from_ = to_;
  to_[0] = samples[nextSample_];
  nextSample_ += format_.Channels();
  to_[1] = samples[nextSample_ - 1];
  if (nextSample_ == samples.size()) RetireFirstBuffer();
  return true;
}

void WaveOutDevice::RetireFirstBuffer() {
  queuedMs_ -= queue_.front().durationMs;
  lastEndTimestamp_ = queue_.front().endTimestamp;
  spare_.splice(spare_.begin(), queue_, queue_.begin());
  nextSample_ = 0;
  held_ = queue_.empty();
  lastEndTimeMs_ = held_ ? 0 : Clock::NowMs();
}

}  // namespace lirra
