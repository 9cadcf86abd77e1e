// Key and Mouse. Their listeners are kept by the class script, and told by the input dispatch.
#include "builtins/native_dispatch.h"
#include "net/security/security_context.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class KeyMethod { GetAscii, GetCode, IsDown, IsToggled, IsAccessible };
enum class MouseMethod { Show, Hide };

// What is typed into one movie's field is not for other movies to read.
bool MayReadKeys(const Player& player) {
  const SecurityContext* typedInto = player.keyboard.lastKeyContext;
  return !typedInto || (player.currentContext && player.currentContext->CanAccess(typedInto, true));
}

}  // namespace

void NativeKey(NativeCall& call) {
  Player& player = call.player;
  const int32_t code = call.IntOr(0, 0);
  const bool readable = MayReadKeys(player);
  switch (call.Method<KeyMethod>()) {
    case KeyMethod::GetAscii: return call.Return(readable ? player.keyboard.lastKey.CharacterCode() : 0);
    case KeyMethod::GetCode: return call.Return(readable ? player.keyboard.lastKey.VirtualKey() : 0);
    case KeyMethod::IsDown: return call.Return(readable && player.GetKeyStateIfFocused(code));
    case KeyMethod::IsToggled: return call.Return(readable && player.GetKeyToggleIfFocused(code));
    case KeyMethod::IsAccessible: return call.Return(readable);
  }
}

void NativeMouse(NativeCall& call) {
  const auto method = call.Method<MouseMethod>();
  if (method != MouseMethod::Show && method != MouseMethod::Hide) return;
  call.Return(call.player.ShowMouse(method == MouseMethod::Show) ? 1 : 0);
}

}  // namespace lirra
