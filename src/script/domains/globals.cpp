// Each domain has a global object of its own. A few members are installed here, just enough for the script of
// the built-in classes to define the rest.
#include <utility>

#include "builtins/builtin_class_script.h"
#include "builtins/core/native_binding.h"
#include "builtins/core/object_class.h"
#include "debugger/debugger_client.h"
#include "foundation/numbers/num.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "player/actions/frame_actions.h"
#include "player/display/display.h"
#include "script/objects/native_call.h"
#include "script/objects/running_rules.h"
#include "script/objects/scope_chain.h"

namespace lirra {
namespace {

void EnableDebugConsole(NativeCall& call) { call.player.debugger->EnableConsoleErrors(); }

void InstallCoreMembers(Player& player, ScriptObject& global) {
  global.Set("_global", &global);
  global.Set("QSnative",
             player.NewNativeFunction(Native::QSnativeEntry, static_cast<int>(Native::Form::Function)));
  global.Set("QSconstructor",
             player.NewNativeFunction(Native::QSnativeEntry, static_cast<int>(Native::Form::Constructor)));

  ScriptObject* objectClass = NewRootConstructor(player);
  global.Set("Object", objectClass);
  ScriptObject* functionClass = NewRootConstructor(player);
  global.Set("Function", functionClass, SlotFlags::NeedsVersion6);
  // Neither could be made a Function before that class was there.
  player.AttachClassPrototype(*objectClass, player.names.functionClass, true);
  player.AttachClassPrototype(*functionClass, player.names.functionClass, true);

  global.Set("enableDebugConsole", player.NewNativeFunction(EnableDebugConsole, 0));
  player.BuildCapabilitiesQuery();
  global.Set("NaN", kNaN);
  global.Set("Infinity", kInfinity);
}

void RunClassScript(Player& player) {
  Movie& library = *Movie::Create(player);
  library.AttachDisplay(*player.display);
  library.SetPlayer();
  library.depth = kGlobalLevel;
  library.load.isBuiltIn = true;
  library.ReceiveMovieData(BuiltinClassScript());
  library.flags.playing = false;
  player.RunBuiltinLibraryFrame(library);
  library.Dispose();
}

// The names are for the debugger, which shows them as the classes of objects.
void HideAndNameMembers(ScriptObject& global) {
  global.ForEachSlot([](PropertySlot& slot) {
    slot.AddFlags(SlotFlags::DontEnum);
    if (ScriptObject* member = slot.Value().ObjectOrNull()) member->OwnExt().name = slot.Name();
  });
}

}  // namespace

ScriptObject* Player::GetGlobalObject(bool build) {
  if (!currentContext) return nullptr;
  ScriptObject* global = currentContext->GlobalObject();
  if (global || !build) return global;
  InstallGlobals();
  return currentContext->GlobalObject();
}

void Player::InstallGlobals() {
  if (!currentContext) return;
  const bool wasQuiet = std::exchange(quiet, true);
  const SecurityScope scope(*this, &security->CopyContext(*currentContext));
  ScriptObject& global = *NewObject();
  global.OwnExt().debugId = ObjectExtension::kGlobalDebugId;
  currentContext->Domain().SetGlobalObject(&global);
  InstallCoreMembers(*this, global);
  RunClassScript(*this);
  global.DeleteMember(names.global);
  HideAndNameMembers(global);
  if (debugger->IsActive()) debugger->SendGlobals();
  quiet = wasQuiet;
}

void Player::RunBuiltinLibraryFrame(Movie& movie) {
  RunFrame& runFrame = PushRunFrame();
  AppendFrameActions(movie, 0, runFrame.ownList);
  if (Running::IsLibraryMovie(movie)) {
    // The classes close over the globals and this frame's locals, never over the movie, which is soon gone.
    runFrame.kind = FrameKind::Construct;
    for (ScriptObject* object : {GetGlobalObject(), GetGlobalObject(), runFrame.EnsureActivation(*this)}) {
      runFrame.scope = ScopeChain::Push(gc, object, runFrame.scope);
    }
  }
  ++libraryRunDepth;
  const bool wasStarted = std::exchange(frame.rootMovieStarted, true);
  RunPushedFrame();
  frame.rootMovieStarted = wasStarted;
  --libraryRunDepth;
}

}  // namespace lirra
