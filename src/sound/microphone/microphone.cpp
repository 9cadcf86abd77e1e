#include "sound/microphone/microphone.h"

#include "net/security/security_scope.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "sound/microphone/microphone_device.h"
#include "stream/media/net_stream.h"
#include "stream/settings/settings_manager.h"

namespace lirra {

Microphone::Microphone(ScriptObject& object, MicrophoneDevice& device, bool isDefault)
    : object_(&object), device_(&device), isDefault_(isDefault) {
  device_->AddMicrophone(*this);
}

Microphone::~Microphone() { device_->RemoveMicrophone(*this); }

void Microphone::MoveTo(MicrophoneDevice& device) {
  if (&device == device_) return;
  device_->RemoveMicrophone(*this);
  device_ = &device;
  device_->AddMicrophone(*this);
  device_->UpdateCaptureThread();
}

void Microphone::AddPublisher(NetStream& stream, Microphone*& link) {
  {
    const std::lock_guard lock(consumersMutex_);
    publishers_.Add(stream, link);
  }
  UpdateCapture();
}

void Microphone::RemovePublisher(NetStream& stream) {
  {
    const std::lock_guard lock(consumersMutex_);
    publishers_.Remove(stream);
  }
  device_->UpdateCaptureThread();
}

void Microphone::AddListener(Timeline& clip, AudioSource*& link, int) {
  {
    const std::lock_guard lock(consumersMutex_);
    listeners_.Add(clip, link);
  }
  UpdateCapture();
}

void Microphone::RemoveListener(Timeline& clip) {
  {
    const std::lock_guard lock(consumersMutex_);
    listeners_.Remove(clip);
  }
  device_->UpdateCaptureThread();
}

bool Microphone::IsDenied(bool ask) const {
  return object_->GetPlayer().settingsManager->IsAvDenied(object_->Domain(), ask);
}

bool Microphone::IsMuted() const { return IsDenied(false); }

void Microphone::UpdateCapture() {
  allowed_ = HasConsumers() && !IsDenied(true);
  device_->UpdateCaptureThread();
}

void Microphone::ReportActivity() {
  if (!activityChanged_ || IsMuted()) return;
  activityChanged_ = false;
  Player& player = object_->GetPlayer();
  const SecurityScope scope = SecurityScope::FromObject(player, object_);
  player.InvokeHandler(*object_, "onActivity", {ScriptValue::FromBool(!device_->IsSilent())});
  player.RunActions();
}

void Microphone::SendPacket(const MediaMessage& message) {
  const std::lock_guard lock(consumersMutex_);
  if (!allowed_) return;
  for (NetStream* stream : publishers_) stream->PublishAudio(message);
  for (Timeline* clip : listeners_) clip->FeedStreamAudio(message);
}

}  // namespace lirra
