// Where the rest of the player calls on the objects of scripts.
#include "player/settings/platform_settings.h"
#include "script/objects/clip_ref.h"
#include "script/objects/running_rules.h"
#include "sound/sound_mixer.h"
#include "stream/settings/settings_manager.h"

namespace lirra {

bool Player::Broadcast(ScriptObject& broadcaster, ScriptValue eventAtom, CallArguments arguments,
                       bool checkPanel) {
  const bool isPrivileged = broadcaster.Domain() && broadcaster.Domain()->IsPrivileged();
  if (checkPanel && settingsManager->IsPanelShowing() && !isPrivileged) return false;
  // Listeners are handed no clip that is gone and no object that their own code may not touch.
  for (size_t i = arguments.size(); i-- > 0;) PushValue(CheckedArgument(arguments[i]));
  PushValue(eventAtom);
  const CallRequest request{
      .thisObject = &broadcaster, .name = InternInScope("broadcastMessage"), .silent = true};
  return CallFunctionAndRun(request, static_cast<int>(arguments.size()) + 1).Direct() ==
         ScriptValue::FromBool(true);
}

bool Player::BroadcastByName(ScriptObject& broadcaster, std::string_view event, CallArguments arguments,
                             bool checkPanel) {
  return Broadcast(broadcaster, InternInScope(event), arguments, checkPanel);
}

void Player::DispatchSoundComplete() {
  settings.Mixer().ReapChannels();
  for (const RootedPtr<ClipRef>& finished : std::exchange(finishedSounds, {})) {
    if (ScriptObject* sound = finished->Resolve()) InvokeHandler(*sound, "onSoundComplete");
  }
}

void Player::DeleteAllMovies() {
  const auto disposeChain = [this](auto& head) {
    while (Movie* movie = head) {
      head = movie->nextMovie;
      movie->nextMovie = nullptr;
      levelIndexValid = libraryIndexValid = false;
      movie->Dispose();
    }
  };
  disposeChain(rootMovie->nextMovie);
  rootMovie->Unload();
  disposeChain(libraryChain);
  mouse.cursorHidden = false;
}

}  // namespace lirra
