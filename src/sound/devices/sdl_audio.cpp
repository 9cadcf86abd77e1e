#include "sound/devices/sdl_audio.h"

#include <SDL.h>

#include <mutex>
#include <utility>

namespace lirra {
namespace {

// SDL counts its users and lists its devices without a lock of its own.
std::mutex sdlAudioMutex;

}  // namespace

SdlAudio::SdlAudio() {
  const std::lock_guard lock(sdlAudioMutex);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  running_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlAudio::~SdlAudio() {
  const std::lock_guard lock(sdlAudioMutex);
  if (running_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // SDL keeps an error text for each thread, and frees it only on threads of its own.
  SDL_TLSCleanup();
}

std::vector<std::string> SdlAudio::RecordingDevices() const {
  const std::lock_guard lock(sdlAudioMutex);
  std::vector<std::string> names;
  for (int i = 0, count = running_ ? SDL_GetNumAudioDevices(SDL_TRUE) : 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, SDL_TRUE);
    names.emplace_back(name ? name : "Unknown Microphone");
  }
  return names;
}

std::string SdlAudio::DefaultRecordingDevice() const {
  const std::lock_guard lock(sdlAudioMutex);
  char* name = nullptr;
  SDL_AudioSpec format;
  if (!running_ || SDL_GetDefaultAudioInfo(&name, &format, SDL_TRUE) != 0 || !name) return {};
  return std::unique_ptr<char, void (*)(void*)>(name, SDL_free).get();
}

std::unique_ptr<SdlDevice> SdlDevice::Open(const Request& request, Transfer transfer) {
  std::unique_ptr<SdlDevice> device(new SdlDevice);
  if (!device->library_.running_) return nullptr;
  device->transfer_ = std::move(transfer);

  SDL_AudioSpec format{};
  format.freq = request.sampleRate;
  format.format = AUDIO_S16SYS;
  format.channels = static_cast<Uint8>(request.channels);
  format.samples = static_cast<Uint16>(request.framesPerTransfer);
  format.userdata = &device->transfer_;
  format.callback = [](void* target, Uint8* bytes, int size) {
    (*static_cast<Transfer*>(target))({reinterpret_cast<int16_t*>(bytes), size / sizeof(int16_t)});
  };
  {
    const std::lock_guard lock(sdlAudioMutex);
    const char* name = request.name.empty() ? nullptr : request.name.c_str();
    device->id_ = SDL_OpenAudioDevice(name, request.records, &format, nullptr, 0);
  }
  if (device->id_ == 0) return nullptr;
  SDL_PauseAudioDevice(device->id_, SDL_FALSE);
  return device;
}

SdlDevice::~SdlDevice() {
  const std::lock_guard lock(sdlAudioMutex);
  if (id_ != 0) SDL_CloseAudioDevice(id_);
}

}  // namespace lirra
