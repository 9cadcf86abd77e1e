#include "player/movie/timeline.h"

#include <algorithm>
#include <utility>

#include "player/display/display.h"
#include "player/display/placement_record.h"
#include "player/movie/character_record.h"
#include "player/movie/label_index.h"
#include "player/movie/movie.h"
#include "player/movie/stream_sound_state.h"
#include "player/movie/tag_dispatcher.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"
#include "sound/sound_mixer.h"
#include "sound/stream_sound_player.h"

namespace lirra {

Timeline* Timeline::Create(Player& player) { return player.gc.New<Timeline>(player); }

Timeline::Timeline(Player& player) : player(player) { player.variableCache.NoteChildNames(); }

Timeline::~Timeline() {
  if (self_) *self_ = nullptr;
}

void Timeline::Dispose() {
  if (std::exchange(disposed_, true)) return;
  Reset();
  StartWithoutTags();
  player.settings.Mixer().ReleaseMovie(*this);
  DetachAudio();
  streamSound_.reset();
  streamAudio_.reset();
  player.display->RemoveTimelineActions(*this);
  if (self_) *self_ = nullptr;
  displayObject = nullptr;
  initObject = nullptr;
  scriptObject = nullptr;
  player.variableCache.NoteChildNames();
}

void Timeline::AttachDisplay(Display& stage) {
  display = &stage;
  stage.clips.Add(*this);
  player.EnsureScriptObject(*this);
}

SecurityContext* Timeline::Context() const { return scriptObject ? scriptObject->Domain() : nullptr; }

const std::shared_ptr<Timeline*>& Timeline::SelfCell() {
  if (!self_) self_ = std::make_shared<Timeline*>(disposed_ ? nullptr : this);
  return self_;
}

void Timeline::Reset() {
  if (streamSound_) streamSound_->Reset();
  flags.loop = flags.playing = true;
  flags.skipNextAdvance = flags.replaying = false;
  frameCount = 0;
  loadError = ParseStatus::Ok;
  StartTags({});
}

void Timeline::StartSprite(CharacterRecord& sprite) {
  StartTags(sprite.body);
  if (auto* definition = sprite.As<SpriteCharacter>()) {
    if (!definition->labels) definition->labels.reset(new LabelIndex);
    labels_ = definition->labels;
    frameCount = definition->frameCount;
  }
}

void Timeline::StartWithoutTags() { loadError = ParseStatus::End; }

void Timeline::StartTags(BufferRef tags) {
  tags_ = std::move(tags);
  labels_.reset();
  Rewind();
}

void Timeline::Rewind() {
  flags.endSeen = false;
  position_ = tags_.offset;
  currentFrame = -1;
}

bool Timeline::IsMainTimeline() const { return movie.Get() == this; }

int Timeline::RootContentVersion() const { return movie ? movie->ContentVersion() : 0; }

ParseStatus Timeline::ParseToFrame(int frame) {
  return movie ? TagDispatcher(*this).RunToFrame(frame) : ParseStatus::NeedData;
}

ParseStatus Timeline::SeekFrame(int frame, SeekMode mode) {
  if (loadError != ParseStatus::Ok) return loadError;
  if (!movie || !movie->HeaderParsed()) return ParseStatus::NeedData;
  const bool isLibrary = IsMainTimeline() && movie->isLibrary;
  if ((isLibrary && !movie->RunsControlTags()) || flags.unloadDispatched) return ParseStatus::Ok;
  if (!displayObject && !isLibrary && !PlaceLevelRoot()) return ParseStatus::OutOfMemory;

  // A field that the new frame places again takes over the selection of the one that had the focus.
  player.focusText.Capture(player);
  const ParseStatus status =
      mode == SeekMode::Play ? ParseToFrame(frame) : ReplayTo(frame, mode == SeekMode::Quiet);
  player.focusText.Clear();
  return status;
}

bool Timeline::PlaceLevelRoot() {
  if (!display) return false;
  PlacementRecord record;
  record.character = CharacterRecord::Create(*movie, kLevelRootId, CharacterType::LevelRoot);
  record.depth = depth;
  displayObject = display->PlaceObject(*display->root, record);
  if (displayObject) displayObject->timeline = this;
  player.variableCache.NoteChildNames();
  return displayObject != nullptr;
}

ParseStatus Timeline::ReplayTo(int frame, bool quiet) {
  const bool backward = frame < currentFrame;
  const bool rebuildsChildren = backward && displayObject;
  if (backward) Rewind();
  if (rebuildsChildren) player.display->BeginRewind(*displayObject);
  if (streamSound_) streamSound_->NoteJump();
  flags.replaying = true;
  ParseToFrame(frame - 1);
  flags.replaying = quiet;
  const ParseStatus status = ParseToFrame(frame);
  flags.replaying = false;
  if (rebuildsChildren) player.display->MergeRewoundChildren();
  return status;
}

void Timeline::AdvanceFrame(int step) {
  if (std::exchange(flags.skipNextAdvance, false) || flags.unloadDispatched) return;
  clipActions.Dispatch(ClipEvent::EnterFrame);
  if (!flags.playing) return;

  int target = currentFrame + step;
  if (IsMainTimeline()) target = std::min<int>(target, movie->framesLoaded);
  const ParseStatus status = SeekFrame(target, SeekMode::Play);
  if (status == ParseStatus::End && flags.loop && currentFrame != 0) {
    StopStreamSound();
    SeekFrame(0, SeekMode::Replay);
  } else if (status == ParseStatus::End || IsFailure(status)) {
    Stop();
  }
}

void Timeline::GotoFrameAndStop(int frame) {
  Stop();
  SeekFrame(std::max(frame, 0), SeekMode::Replay);
}

void Timeline::Play(bool rewind) {
  if (streamSound_) streamSound_->NoteJump();
  if (rewind && !flags.loop && currentFrame >= frameCount - 1) GotoFrameAndStop(0);
  flags.playing = true;
}

void Timeline::Stop() {
  flags.playing = false;
  StopStreamSound();
}

int Timeline::FindFrameLabel(std::string_view label, int firstFrame) {
  if (!tags_) return -1;
  if (!labels_) labels_.reset(new LabelIndex);
  labels_->Update(tags_);
  const int frame = labels_->Find(label, firstFrame);
  if (frame < 0 && labels_->EndsInCorruptTag()) player.ReportCorruptData();
  return frame;
}

void Timeline::RunConstructEvent() {
  ActionList blocks;
  clipActions.Dispatch(ClipEvent::Construct, {.list = &blocks});
  if (blocks.IsEmpty()) return;
  player.PushRunFrame().ownList.MoveBehind(blocks);
  player.RunPushedFrame();
}

CharacterRecord* Timeline::FindExport(std::string_view name) const {
  CharacterRecord* found = movie ? movie->FindExport(name) : nullptr;
  return found || !hostingMovie ? found : hostingMovie->FindExport(name);
}

CharacterRecord* Timeline::FindFontByName(std::string_view name, FontStyle style) const {
  CharacterRecord* found = movie ? movie->FindFontByName(name, style) : nullptr;
  return found || !hostingMovie ? found : hostingMovie->FindFontByName(name, style);
}

}  // namespace lirra
