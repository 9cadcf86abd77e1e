#include "support/isolated_player.h"

#include <algorithm>

#include "net/security/security_manager.h"
#include "player/input/context_menu.h"
#include "player/movie/character_record.h"
#include "player/movie/file_header.h"
#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

constexpr int kExercisedFrames = 5;
constexpr uint16_t kExercisedIds = 16;
constexpr int64_t kScriptClockStepMs = 400;

}  // namespace

IsolatedPlayer::IsolatedPlayer()
    : TestPlayer({.draw = false, .reportWarnings = false, .windowSize = Point{64, 64}}) {
  settings.config.localFileReadDisable = true;
}

void IsolatedPlayer::Exercise(std::span<const uint8_t> file) {
  BeginLoad();
  // The sandbox for local files, whatever the movie's attributes ask for, keeps it off the network.
  const int version = file.size() > FileHeader::kVersionOffset ? file[FileHeader::kVersionOffset] : 0;
  rootMovie->scriptObject->SetDomain(
      security->ContextForUrlVersion(baseUrl, version, ContextMode::LocalFiles));
  rootMovie->load.isBuiltIn = true;
  Feed(file.first(file.size() / 2));
  RunFrames();
  Feed(file.subspan(file.size() / 2));
  EndLoad();
  RunFrames(kExercisedFrames);

  GotoFrameAndRefresh(std::max(rootMovie->FindFrameLabel("label"), 0));
  for (uint16_t id = 0; id < kExercisedIds; ++id) {
    if (CharacterRecord* record = rootMovie->FindCharacter(id)) record->DecodeBitmap();
  }
  Capture();
  ExerciseInput();
}

void IsolatedPlayer::ExerciseInput() {
  using enum SpecialKey;
  for (const int position : {2, 10, 32}) {
    Click(position, position);
    OnMouseWheel(1, {position, position});
    BuildContextMenu({position, position});
  }
  for (const SpecialKey key : {Tab, Enter, Down, Tab, Backspace}) TapKey(key);
  TypeText(u"a");
  Capture();
}

int64_t IsolatedPlayer::ScriptClockMs() { return scriptClockMs_ += kScriptClockStepMs; }

}  // namespace lirra
