// The few facts about the running code that every read and write of a member asks for.
#pragma once

#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/sandbox.h"

namespace lirra::Running {

inline constexpr int kNewestVersion = 8;

inline bool IsCaseSensitive(const Player& player) { return player.scopeMovie->caseSensitive; }

// The content version of the running code. Native code that runs on its own has the newest.
inline int FrameVersion(const Player& player) {
  const RunFrame* frame = player.runFrames.Top();
  return frame && frame->version ? frame->version : kNewestVersion;
}

// ScriptValue::Checked, without a call for the objects of the code's own domain.
[[gnu::always_inline]] inline ScriptValue Checked(const Player& player, ScriptValue value) {
  if (!value.IsObject()) return value;
  const ScriptObject& object = *value.AsObject();
  return Sandbox::IsInCurrentDomain(player, object) && !object.GetTimeline() ? value.Direct()
                                                                             : value.Checked();
}

// The hidden movie that defines the built-in classes. Unlike a clip at the same depth it is never on the
// stage.
inline bool IsLibraryMovie(const Timeline& clip) { return clip.depth == kGlobalLevel && !clip.displayObject; }

void ReportEndlessChain(Player& player);

// Counts the links of a walk along prototypes. False once there are too many, and all scripts are stopped.
inline bool CountLink(Player& player, int& links) {
  if (++links <= kPrototypeWalkLimit) return true;
  ReportEndlessChain(player);
  return false;
}

}  // namespace lirra::Running
