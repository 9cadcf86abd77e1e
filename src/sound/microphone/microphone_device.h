// One recording device, with the settings that all Microphone objects on it share. Its thread records only
// while one of them is allowed and has a consumer, and hands every message to each of them.
//
// Everything here is for the player thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sound/microphone/capture_pipeline.h"

namespace lirra {

class AudioDeviceRegistry;
class Microphone;
class WaveInDevice;

class MicrophoneDevice {
 public:
  static constexpr int kNotCapturing = -1;

  MicrophoneDevice(const AudioDeviceRegistry& registry, int index, std::string name);
  ~MicrophoneDevice();

  int Index() const { return index_; }
  const std::string& Name() const { return name_; }

  void AddMicrophone(Microphone& microphone);
  void RemoveMicrophone(Microphone& microphone);
  // Starts or stops the recording, as the microphones now need it.
  void UpdateCaptureThread();

  // A timeout of -1 is the default one.
  void SetSilenceLevel(double level, int timeoutMs);
  void SetGain(double gain);
  // The nearest rate there is, from the next block on.
  void SetRate(int kilohertz);
  // A script's choice holds over the user's from then on.
  void SetEchoSuppression(bool on);
  void ApplyStoredSettings(double gain, bool suppressEcho);

  const CapturePipeline::Settings& GetSettings() const { return settings_; }
  int RateKilohertz() const { return rateKilohertz_; }
  bool SuppressesEcho() const { return suppressesEcho_; }
  int ActivityLevel() const { return activityLevel_; }
  bool IsSilent() const { return silent_; }

 private:
  void StopCapture();
  void CaptureLoop();
  std::optional<SoundFormat> TakePendingFormat();
  std::unique_ptr<WaveInDevice> OpenInput(std::optional<SoundFormat> wanted);
  void ProcessBlock(CapturePipeline& pipeline, std::span<int16_t> block);

  const AudioDeviceRegistry& registry_;
  const int index_;
  const std::string name_;
  bool followsStoredEchoSetting_ = true;

  // The player thread changes these under the lock, and the capture thread reads them under it.
  std::mutex mutex_;
  std::vector<Microphone*> microphones_;
  CapturePipeline::Settings settings_;
  std::optional<SoundFormat> pendingFormat_;

  std::atomic<bool> suppressesEcho_ = false;
  std::atomic<int> rateKilohertz_ = 0;
  std::atomic<int> activityLevel_ = kNotCapturing;
  std::atomic<bool> silent_ = true;
  std::atomic<bool> capturing_ = false;
  SoundFormat workingFormat_;  // The last that opened; the capture thread's.
  std::thread thread_;
};

}  // namespace lirra
