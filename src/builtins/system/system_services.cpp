// The small classes that pass a script's request on to the player or its host.
#include <string>

#include "builtins/native_dispatch.h"
#include "net/security/security_context.h"
#include "player/display/display.h"
#include "player/player.h"
#include "player/services/rich_clipboard.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class ImeMethod { GetEnabled, SetEnabled, GetConversionMode, SetConversionMode, SetCompositionString, DoConversion };
enum class ClipboardMethod { SetClipboard };
enum class AccessibilityMethod { IsActive, SendEvent, UpdateProperties };
enum class RedrawRegionsMethod { Show = 1 };
enum class StorageUsageMethod { GetUrlPageSupport = 101 };

constexpr int32_t kDefaultOutlineRgb = 0xFF0000;

}  // namespace

// Arguments are not converted: one of another type is refused.
void NativeIme(NativeCall& call) {
  Player& player = call.player;
  const ScriptValue argument = call.Arg(0);
  switch (call.Method<ImeMethod>()) {
    case ImeMethod::GetEnabled: return call.Return(player.ImeGetEnabled());
    case ImeMethod::SetEnabled: return call.Return(argument.IsBoolean() && player.ImeSetEnabled(argument.AsBool()));
    case ImeMethod::GetConversionMode: return call.Return(player.ImeGetConversionMode().value_or(""));
    case ImeMethod::SetConversionMode: return call.Return(argument.IsString() && player.ImeSetConversionMode(argument.ToCString()));
    case ImeMethod::SetCompositionString:
      return call.Return(argument.IsString() && player.FocusedField() && player.ImeSetCompositionString(argument.ToCString()));
    case ImeMethod::DoConversion: return call.Return(player.ImeDoConversion());
  }
}

void NativeClipboard(NativeCall& call) {
  if (call.Method<ClipboardMethod>() == ClipboardMethod::SetClipboard && call.Count() == 1) {
    RichClipboard::SetText(call.player, call.Text(0), call.Version());
  }
}

// No screen reader is ever served, so there is nobody to tell of events and properties.
void NativeAccessibility(NativeCall& call) {
  if (call.Method<AccessibilityMethod>() == AccessibilityMethod::IsActive) call.Return(false);
}

void NativeUpdateAfterEvent(NativeCall& call) { call.player.frame.repaintRequested = true; }

void NativeRedrawRegions(NativeCall& call) {
  if (call.Method<RedrawRegionsMethod>() != RedrawRegionsMethod::Show || !call.Has(0)) return;
  call.player.SetShowRedrawRegions(call.Bool(0));
  Rgba8 color = Rgba8::FromPixel(call.IntOr(1, kDefaultOutlineRgb));
  color.alpha = UINT8_MAX;
  call.player.display->redrawOutlineColor = color;
}

// For the settings panel alone: pages can be opened unless the player is itself embedded in one.
void NativeRemoteStorageUsage(NativeCall& call) {
  const SecurityContext* context = call.player.currentContext;
  if (call.Method<StorageUsageMethod>() == StorageUsageMethod::GetUrlPageSupport && context && context->IsPrivileged()) {
    call.Return(call.player.QueryHostSecurity(false) == nullptr);
  }
}

}  // namespace lirra
