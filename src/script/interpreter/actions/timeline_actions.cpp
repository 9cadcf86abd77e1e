// The actions that play, target, copy, drag and inspect clips. Those that need a target do nothing without
// one.
#include "debugger/debugger_client.h"
#include "foundation/numbers/int_conversion.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"
#include "render/display_object.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"
#include "script/interpreter/actions/root_lock_scope.h"
#include "sound/sound_mixer.h"

namespace lirra {
namespace {

// ---- The playhead ----

void GoToFrame(ActionContext& action, Timeline& clip, int frame) {
  // Going back replays the timeline from its start.
  action.NoteWork(clip.Tags().Bytes().size());
  clip.GotoFrameAndStop(frame);
}

template <int kStep>
void OpStepFrame(ActionContext& action) {
  if (Timeline* target = action.Target()) GoToFrame(action, *target, target->currentFrame + kStep);
}

void OpPlay(ActionContext& action) {
  if (Timeline* target = action.Target()) target->Play();
}

void OpStop(ActionContext& action) {
  if (Timeline* target = action.Target()) target->Stop();
}

void OpGotoFrame(ActionContext& action) {
  if (Timeline* target = action.Target()) GoToFrame(action, *target, action.Payload().ReadU16());
}

void OpGotoFrameLabel(ActionContext& action) {
  Timeline* target = action.Target();
  const int frame = target ? target->FindFrameLabel(action.Payload().ReadCString()) : -1;
  if (frame >= 0) GoToFrame(action, *target, frame);
}

void OpGotoFrameFromStack(ActionContext& action) {
  const std::optional<FrameTarget> target = action.PopFrameTarget();
  if (!target) return;
  ByteReader payload = action.Payload();
  const uint8_t flags = payload.ReadU8();
  const int sceneBias = flags & GotoFlag::kHasSceneBias ? payload.ReadU16() : 0;
  GoToFrame(action, *target->clip, target->frame + sceneBias);
  if (flags & GotoFlag::kPlay) target->clip->Play();
}

void SkipUnlessLoaded(ActionContext& action, int frame, int actionCount) {
  const Timeline* target = action.Target();
  if (!target || !target->movie || target->movie->framesLoaded >= frame) return;
  action.skipCount = actionCount;
  action.flow = Flow::Recheck;
}

void OpSkipIfFrameNotLoaded(ActionContext& action) {
  ByteReader payload = action.Payload();
  const int frame = payload.ReadU16();
  SkipUnlessLoaded(action, frame, payload.ReadU8());
}

void OpSkipIfFrameNotLoadedFromStack(ActionContext& action) {
  if (const auto target = action.PopFrameTarget())
    SkipUnlessLoaded(action, target->frame, action.Payload().ReadU8());
}

// ---- Targets ----

// A path that leads nowhere leaves the code without any target.
void SetTarget(ActionContext& action, std::string_view path) {
  RunFrame& frame = *action.frame;
  frame.setTarget = path.empty() ? nullptr : action.player.FindTargetChecked(frame.clip, path, true);
  frame.targetIsSet = !path.empty();
  if (frame.targetIsSet && !frame.setTarget && action.player.debugger->IsActive()) {
    DisplayObject* base = frame.clip ? frame.clip->displayObject.Get() : nullptr;
    action.player.debugger->SendNotice(DebugNotice::TargetNotFound, base, path);
  }
}

void OpSetTargetByName(ActionContext& action) { SetTarget(action, action.Payload().ReadCString()); }

void OpSetTargetFromStack(ActionContext& action) {
  const std::string path = action.PopText();
  const IgnoreRootLocksScope rootLocks(action.player, action.frame->clip);
  SetTarget(action, path);
}

void OpTargetPathOf(ActionContext& action) {
  const ScriptValue value = action.Pop();
  const DisplayObject* object = value.IsClipRef() ? value.ToDisplayObject() : nullptr;
  if (!object) return action.Push(ScriptValue::Undefined());
  const std::string path = action.player.GetTargetPath(object->timeline, PathSyntax::Dot);
  action.Push(ScriptValue::FromCString(action.player.gc, path, object->ContentVersion()));
}

// ---- Clips ----

ClipProperty PopProperty(ActionContext& action) { return ClipProperty{TruncateToInt32(action.PopNumber())}; }

void OpGetClipProperty(ActionContext& action) {
  const ClipProperty property = PopProperty(action);
  action.Push(
      action.player.GetClipProperty(action.FindClip(action.PopText()), property).value_or(ScriptValue()));
}

void OpSetClipProperty(ActionContext& action) {
  const ScriptValue value = action.Pop();
  const ClipProperty property = PopProperty(action);
  action.player.SetClipPropertyValue(action.FindClip(action.PopText()), property, value);
}

void OpDuplicateClip(ActionContext& action) {
  const int32_t depth = action.PopInt32();
  const ScriptValue name = action.PopName();
  const std::string path = action.PopText();
  if (depth >= 0) action.player.PlaceAtDepth(action.FindClip(path), name, depth, nullptr);
}

void OpRemoveClip(ActionContext& action) {
  action.player.RemoveScriptClip(action.FindClip(action.PopText()));
}

void OpStartDrag(ActionContext& action) {
  const std::string path = action.PopText();
  const bool lockCenter = action.PopInt32() == 1;
  std::optional<Rect> limits;
  if (action.PopInt32() == 1) {
    const int32_t bottom = action.PopInt32();
    const int32_t right = action.PopInt32();
    const int32_t top = action.PopInt32();
    limits = Rect::FromCoords(action.PopInt32(), top, right, bottom);
  }
  action.player.StartDrag(action.FindClip(path), lockCenter, limits);
}

// ---- The player ----

void OpToggleQuality(ActionContext& action) {
  ViewState& view = action.player.view;
  view.quality = view.quality == QualityLevel::High ? QualityLevel::Low : QualityLevel::High;
  view.automaticQuality = false;
  action.player.UpdateViewTransform();
}

}  // namespace

void AddTimelineActions(ActionTable& table) {
  table.Set(ActionCode::NextFrame, OpStepFrame<1>);
  table.Set(ActionCode::PrevFrame, OpStepFrame<-1>);
  table.Set(ActionCode::Play, OpPlay);
  table.Set(ActionCode::Stop, OpStop);
  table.Set(ActionCode::GotoFrame, OpGotoFrame);
  table.Set(ActionCode::GotoFrameLabel, OpGotoFrameLabel);
  table.Set(ActionCode::GotoFrameFromStack, OpGotoFrameFromStack);
  table.Set(ActionCode::SkipIfFrameNotLoaded, OpSkipIfFrameNotLoaded);
  table.Set(ActionCode::SkipIfFrameNotLoadedFromStack, OpSkipIfFrameNotLoadedFromStack);

  table.Set(ActionCode::SetTargetByName, OpSetTargetByName);
  table.Set(ActionCode::SetTargetFromStack, OpSetTargetFromStack);
  table.Set(ActionCode::TargetPathOf, OpTargetPathOf);

  table.Set(ActionCode::GetClipProperty, OpGetClipProperty);
  table.Set(ActionCode::SetClipProperty, OpSetClipProperty);
  table.Set(ActionCode::DuplicateClip, OpDuplicateClip);
  table.Set(ActionCode::RemoveClip, OpRemoveClip);
  table.Set(ActionCode::StartDrag, OpStartDrag);
  table.Set(ActionCode::StopDrag, [](ActionContext& action) { action.player.StopDrag(); });

  table.Set(ActionCode::ToggleQuality, OpToggleQuality);
  table.Set(ActionCode::StopAllSounds,
            [](ActionContext& action) { action.player.settings.Mixer().StopAll(); });
}

}  // namespace lirra
