// The Microphone class. Its settings belong to the device, so all objects on one device share them.

#include <algorithm>
#include <string_view>

#include "builtins/native_dispatch.h"
#include "foundation/text/text_encoding.h"
#include "foundation/values/number_text.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "sound/microphone/microphone.h"
#include "sound/microphone/microphone_device.h"
#include "sound/microphone/microphone_list.h"

namespace lirra {
namespace {

enum class MicrophoneMethod {
  SetSilenceLevel,
  SetRate,
  SetGain,
  SetUseEchoSuppression,
  Index = 100,
  ActivityLevel,
  Name,
  SilenceLevel,
  SilenceTimeOut,
  Rate,
  Gain,
  UseEchoSuppression,
  Muted,
  Get = 200,
  Names,
  IgnoreWrite = 1000,
};

// From MicrophoneMethod::Index on.
constexpr std::string_view kMicrophoneProperties[] = {"index",        "activityLevel",      "name",
                                                      "silenceLevel", "silenceTimeOut",     "rate",
                                                      "gain",         "useEchoSuppression", "muted"};

int RoundedMicrophoneArgument(const NativeCall& call, int i) {
  return static_cast<int>(std::clamp<int64_t>(Number::RoundHalfAway(call.Number(i)), INT32_MIN, INT32_MAX));
}

void GetMicrophone(NativeCall& call) {
  const int index = call.Given(0) ? RoundedMicrophoneArgument(call, 0) : MicrophoneList::kDefaultIndex;
  ScriptObject* object = call.player.microphones->Get(index);
  if (!object) return call.Return(nullptr);
  ScriptObject* prototype = object->GetPrototype();
  if (prototype && !prototype->FindSlotByName(kMicrophoneProperties[0])) {
    int getter = static_cast<int>(MicrophoneMethod::Index);
    for (const std::string_view name : kMicrophoneProperties)
      prototype->DefineNativeAccessor(name, NativeMicrophone, getter++,
                                      static_cast<int>(MicrophoneMethod::IgnoreWrite));
  }
  call.Return(object);
}

void ListMicrophoneNames(NativeCall& call) {
  ScriptObject* array = call.player.NewArrayObject();
  const std::vector<std::string> names = call.player.microphones->DeviceNames();
  for (const std::string& name : names)
    array->ArrayPush(MakeValue(call.player, Text::Utf8ToContentBytes(name, call.Version())));
  call.Return(array);
}

// The arguments have been converted by now.
template <typename... Values>
void SetOnMicrophone(const NativeCall& call, void (MicrophoneDevice::*set)(Values...), Values... values) {
  const Microphone* microphone = call.player.microphones->FindByScriptObject(call.This());
  if (microphone && call.Has(0)) (microphone->Device().*set)(values...);
}

void SetMicrophoneSilence(const NativeCall& call) {
  const double level = call.Number(0);
  const int timeoutMs = call.Has(1) ? RoundedMicrophoneArgument(call, 1) : -1;
  SetOnMicrophone(call, &MicrophoneDevice::SetSilenceLevel, level, timeoutMs);
}

void GetMicrophoneProperty(NativeCall& call) {
  const Microphone* microphone = call.player.microphones->FindByScriptObject(call.This());
  if (!microphone) return;
  const MicrophoneDevice& device = microphone->Device();
  switch (call.Method<MicrophoneMethod>()) {
    using enum MicrophoneMethod;
    case Index: return call.Return(device.Index());
    case ActivityLevel:
      return call.Return(microphone->IsMuted() ? MicrophoneDevice::kNotCapturing : device.ActivityLevel());
    case Name: return call.Return(Text::Utf8ToContentBytes(device.Name(), call.Version()));
    case SilenceLevel: return call.Return(device.GetSettings().silenceLevel);
    case SilenceTimeOut: return call.Return(device.GetSettings().silenceTimeoutMs);
    case Rate: return call.Return(device.RateKilohertz());
    case Gain: return call.Return(device.GetSettings().gain);
    case UseEchoSuppression: return call.Return(device.SuppressesEcho() ? 1 : 0);
    case Muted: return call.Return(microphone->IsMuted());
    default: return;
  }
}

}  // namespace

void NativeMicrophone(NativeCall& call) {
  switch (call.Method<MicrophoneMethod>()) {
    using enum MicrophoneMethod;
    case Get: return GetMicrophone(call);
    case Names: return ListMicrophoneNames(call);
    case SetSilenceLevel: return SetMicrophoneSilence(call);
    case SetRate:
      return SetOnMicrophone(call, &MicrophoneDevice::SetRate, RoundedMicrophoneArgument(call, 0));
    case SetGain: return SetOnMicrophone(call, &MicrophoneDevice::SetGain, call.Number(0));
    case SetUseEchoSuppression:
      return SetOnMicrophone(call, &MicrophoneDevice::SetEchoSuppression, call.Bool(0));
    default: return GetMicrophoneProperty(call);
  }
}

}  // namespace lirra
