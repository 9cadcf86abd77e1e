#include <cmath>
#include <optional>
#include <string>

#include "builtins/native_dispatch.h"
#include "foundation/numbers/int_conversion.h"
#include "foundation/text/utf8.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/native_call.h"
#include "video/camera/camera.h"
#include "video/camera/camera_device.h"
#include "video/camera/camera_list.h"
#include "video/camera/video_capture_manager.h"

namespace lirra {
namespace {

enum class CameraMethod {
  SetMode,
  SetQuality,
  SetKeyFrameInterval,
  SetMotionLevel,
  SetLoopback,
  NativeModes = 100,
  KeyFrameInterval,
  Bandwidth,
  MotionLevel,
  MotionTimeOut,
  Quality,
  Loopback,
  Width,
  Height,
  Fps,
  ActivityLevel,
  Muted,
  CurrentFps,
  Name,
  Index,
  Get = 200,
  Names,
  IgnoreWrite = 1000,
};

// In the order of their getters.
constexpr std::string_view kCameraProperties[] = {"nativeModes",   "keyFrameInterval",
                                                  "bandwidth",     "motionLevel",
                                                  "motionTimeOut", "quality",
                                                  "loopback",      "width",
                                                  "height",        "fps",
                                                  "activityLevel", "muted",
                                                  "currentFps",    "name",
                                                  "index"};

void AddCameraProperties(ScriptObject* prototype) {
  if (!prototype || prototype->FindSlotByName(kCameraProperties[0])) return;
  int getter = static_cast<int>(CameraMethod::NativeModes);
  for (const std::string_view name : kCameraProperties) {
    prototype->DefineNativeAccessor(name, NativeCamera, getter++,
                                    static_cast<int>(CameraMethod::IgnoreWrite));
  }
}

void GetCamera(NativeCall& call) {
  const Camera* camera = call.player.cameras->Get(call.Given(0) ? std::optional(call.Text(0)) : std::nullopt);
  if (!camera) return call.Return(nullptr);
  ScriptObject& object = camera->Object();
  AddCameraProperties(object.GetPrototype());
  call.Return(&object);
}

void GetCameraNames(NativeCall& call) {
  ScriptObject* names = call.player.NewArrayObject();
  for (const auto& device : call.player.settings.CaptureDevices().EnumerateDevices()) {
    names->ArrayPush(MakeValue(call.player, Utf8::ToUtf16(device->Name())));
  }
  call.Return(names);
}

int RoundedArgument(const NativeCall& call, int i) { return TruncateToInt32(std::round(call.Number(i))); }

// The device outlives whatever script the conversion of an argument may run.
void ConfigureCamera(const NativeCall& call, CameraDevice& device) {
  using enum CameraMethod;
  const auto method = call.Method<CameraMethod>();
  if (method == SetMode && call.Has(2)) {
    ModeRequest request{RoundedArgument(call, 0), RoundedArgument(call, 1), call.Number(2),
                        call.BoolOr(3, true)};
    if (!std::isfinite(request.fps)) request.fps = 0;
    device.SetMode(request);
  } else if (method == SetQuality && call.Has(1)) {
    const int bandwidth = RoundedArgument(call, 0);
    device.settings.SetQuality(bandwidth, RoundedArgument(call, 1));
  } else if (method == SetKeyFrameInterval && call.Has(0)) {
    device.settings.SetKeyFrameInterval(RoundedArgument(call, 0));
  } else if (method == SetMotionLevel && call.Has(0)) {
    const int level = RoundedArgument(call, 0);
    device.settings.SetMotionLevel(level, call.Has(1) ? RoundedArgument(call, 1) : -1);
  } else if (method == SetLoopback && call.Has(0)) {
    device.settings.loopback = call.Bool(0);
  }
}

}  // namespace

void NativeCamera(NativeCall& call) {
  using enum CameraMethod;
  if (call.Method<CameraMethod>() == Get) return GetCamera(call);
  if (call.Method<CameraMethod>() == Names) return GetCameraNames(call);
  const Camera* camera = call.player.cameras->FindByScriptObject(call.This());
  if (!camera) return;

  CameraDevice& device = camera->Device();
  switch (call.Method<CameraMethod>()) {
    case KeyFrameInterval: return call.Return(device.settings.keyFrameInterval);
    case Bandwidth: return call.Return(device.settings.bandwidth);
    case MotionLevel: return call.Return(device.settings.motionLevel);
    case MotionTimeOut: return call.Return(device.settings.motionTimeoutMs);
    case Quality: return call.Return(device.settings.quality);
    case Loopback: return call.Return(device.settings.loopback);
    case Width: return call.Return(device.Mode().width);
    case Height: return call.Return(device.Mode().height);
    case Fps: return call.Return(device.Mode().fps);
    case ActivityLevel: return call.Return(camera->ActivityLevel());
    case Muted: return call.Return(camera->IsMuted());
    case CurrentFps: return call.Return(camera->CurrentFps());
    case Name: return call.Return(Utf8::ToUtf16(device.Name()));
    case Index: return call.Return(std::to_string(device.Index()));
    default: return ConfigureCamera(call, device);
  }
}

}  // namespace lirra
