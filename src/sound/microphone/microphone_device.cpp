#include "sound/microphone/microphone_device.h"

#include <algorithm>
#include <utility>

#include "sound/devices/audio_device_registry.h"
#include "sound/devices/wave_in_device.h"
#include "sound/microphone/microphone.h"

namespace lirra {
namespace {

constexpr double kMaxMicrophoneSetting = 100;
constexpr double kLeastGain = 0.001;
constexpr int kFirstKilohertz = 8;
constexpr int kFallbackKilohertz = 11;

int KilohertzOf(SoundFormat format) { return static_cast<int>(format.SampleRate() / 1000); }

SoundFormat CaptureFormatFor(int kilohertz) {
  constexpr auto speech = [](SoundCodec codec, int rateIndex) {
    return SoundFormat::Make(codec, rateIndex, true, false);
  };
  for (const SoundFormat format :
       {speech(SoundCodec::Speech, 0), speech(SoundCodec::Speech8k, 0), speech(SoundCodec::Speech, 1),
        speech(SoundCodec::Speech16k, 0), speech(SoundCodec::Speech, 2)}) {
    if (kilohertz <= KilohertzOf(format)) return format;
  }
  return speech(SoundCodec::Speech, 3);
}

}  // namespace

MicrophoneDevice::MicrophoneDevice(const AudioDeviceRegistry& registry, int index, std::string name)
    : registry_(registry),
      index_(index),
      name_(std::move(name)),
      workingFormat_(CaptureFormatFor(kFallbackKilohertz)) {
  SetRate(kFirstKilohertz);
}

MicrophoneDevice::~MicrophoneDevice() { StopCapture(); }

void MicrophoneDevice::AddMicrophone(Microphone& microphone) {
  const std::lock_guard lock(mutex_);
  microphones_.push_back(&microphone);
}

void MicrophoneDevice::RemoveMicrophone(Microphone& microphone) {
  {
    const std::lock_guard lock(mutex_);
    std::erase(microphones_, &microphone);
  }
  UpdateCaptureThread();
}

void MicrophoneDevice::UpdateCaptureThread() {
  const bool wanted = std::any_of(microphones_.begin(), microphones_.end(),
                                  [](const Microphone* microphone) { return microphone->WantsAudio(); });
  if (wanted && capturing_) return;
  StopCapture();
  if (!wanted) return;
  capturing_ = true;
  thread_ = std::thread([this] { CaptureLoop(); });
}

void MicrophoneDevice::StopCapture() {
  capturing_ = false;
  if (thread_.joinable()) thread_.join();
}

void MicrophoneDevice::SetSilenceLevel(double level, int timeoutMs) {
  const std::lock_guard lock(mutex_);
  settings_.silenceLevel = level > 0 ? std::min(level, kMaxMicrophoneSetting) : 0;
  settings_.silenceTimeoutMs =
      timeoutMs == -1 ? CapturePipeline::kDefaultSilenceTimeoutMs : std::max(timeoutMs, 0);
}

void MicrophoneDevice::SetGain(double gain) {
  const std::lock_guard lock(mutex_);
  settings_.gain = gain >= kLeastGain ? std::min(gain, kMaxMicrophoneSetting) : 0;
}

void MicrophoneDevice::SetRate(int kilohertz) {
  const std::lock_guard lock(mutex_);
  pendingFormat_ = CaptureFormatFor(kilohertz);
  rateKilohertz_ = KilohertzOf(*pendingFormat_);
}

void MicrophoneDevice::SetEchoSuppression(bool on) {
  suppressesEcho_ = on;
  followsStoredEchoSetting_ = false;
}

void MicrophoneDevice::ApplyStoredSettings(double gain, bool suppressEcho) {
  SetGain(gain);
  if (followsStoredEchoSetting_) suppressesEcho_ = suppressEcho;
}

// ---- The capture thread ----

void MicrophoneDevice::CaptureLoop() {
  CapturePipeline pipeline;
  silent_ = true;
  std::unique_ptr<WaveInDevice> input;
  while (capturing_) {
    const std::optional<SoundFormat> wanted = TakePendingFormat();
    if (wanted || !input) {
      input.reset();
      input = OpenInput(wanted);
      if (!input) break;
      pipeline.SetFormat(workingFormat_);
    }
    const std::span<int16_t> block = input->Read();
    if (!block.empty()) ProcessBlock(pipeline, block);
  }
  activityLevel_ = kNotCapturing;
  capturing_ = false;
}

std::optional<SoundFormat> MicrophoneDevice::TakePendingFormat() {
  const std::lock_guard lock(mutex_);
  return std::exchange(pendingFormat_, std::nullopt);
}

std::unique_ptr<WaveInDevice> MicrophoneDevice::OpenInput(std::optional<SoundFormat> wanted) {
  for (const std::optional<SoundFormat> format : {wanted, std::optional(workingFormat_)}) {
    if (!format) continue;
    auto input = WaveInDevice::Open(name_, static_cast<int>(format->SampleRate()),
                                    static_cast<int>(SoundInfo::SamplesPerBlock(*format)));
    if (!input) continue;
    workingFormat_ = *format;
    const std::lock_guard lock(mutex_);
    rateKilohertz_ = KilohertzOf(pendingFormat_.value_or(*format));
    return input;
  }
  return nullptr;
}

void MicrophoneDevice::ProcessBlock(CapturePipeline& pipeline, std::span<int16_t> block) {
  const bool dampsEcho = suppressesEcho_ && registry_.IsAnythingPlaying();
  const std::lock_guard lock(mutex_);
  const CapturePipeline::Result result = pipeline.Process(block, settings_, dampsEcho);
  activityLevel_ = result.activityLevel;
  const bool activityChanged = silent_.exchange(pipeline.IsSilent()) != pipeline.IsSilent();
  for (Microphone* microphone : microphones_) {
    if (activityChanged) microphone->NoteActivityChange();
    if (result.message) microphone->SendPacket(*result.message);
  }
}

}  // namespace lirra
