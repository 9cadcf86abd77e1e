#include "sound/devices/wave_in_device.h"

#include <algorithm>

namespace lirra {
namespace {

constexpr size_t kMaxRecordedBlocks = 16;
constexpr int kRecordingPatienceMs = 20;

}  // namespace

WaveInDevice::WaveInDevice(int blockSamples) : block_(blockSamples) {
  recorded_.reserve(kMaxRecordedBlocks * block_.size());
}

std::unique_ptr<WaveInDevice> WaveInDevice::Open(const std::string& name, int sampleRate, int blockSamples) {
  std::unique_ptr<WaveInDevice> input(new WaveInDevice(blockSamples));
  input->device_ = SdlDevice::Open({.records = true,
                                    .name = name,
                                    .sampleRate = sampleRate,
                                    .channels = 1,
                                    .framesPerTransfer = blockSamples},
                                   [&self = *input](std::span<int16_t> samples) { self.Record(samples); });
  if (!input->device_) return nullptr;
  return input;
}

void WaveInDevice::Record(std::span<const int16_t> samples) {
  const std::lock_guard lock(mutex_);
  if (recorded_.size() + samples.size() > recorded_.capacity()) return;
  recorded_.insert(recorded_.end(), samples.begin(), samples.end());
  arrival_.Set();
}

std::span<int16_t> WaveInDevice::Read() {
  if (TakeBlock() || (arrival_.Wait(kRecordingPatienceMs) && TakeBlock())) return block_;
  return {};
}

bool WaveInDevice::TakeBlock() {
  const std::lock_guard lock(mutex_);
  if (recorded_.size() < block_.size()) return false;
  const auto end = recorded_.begin() + std::ssize(block_);
  std::copy(recorded_.begin(), end, block_.begin());
  recorded_.erase(recorded_.begin(), end);
  return true;
}

}  // namespace lirra
