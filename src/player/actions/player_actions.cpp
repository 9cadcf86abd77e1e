// The player's and the display's share in queueing actions and keeping frames.
#include <algorithm>

#include "foundation/text/text_encoding.h"
#include "net/security/security_context.h"
#include "player/display/display.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

// Enough for ordinary scripts; what a deep recursion needed beyond that is given back.
constexpr size_t kSpareRunFrames = 32;

bool IsUserInput(ClipEvent event) { return event >= ClipEvent::MouseMove && event <= ClipEvent::KeyUp; }

bool IsPrivilegedClip(const Timeline& timeline) {
  const SecurityContext* context = timeline.scriptObject ? timeline.scriptObject->EffectiveDomain() : nullptr;
  return context && context->IsPrivileged();
}

}  // namespace

void Display::QueueFrameActions(const BufferRef& code, Timeline& timeline) {
  actions.normal.Append(player, code, &timeline);
}

void Display::RemoveTimelineActions(Timeline& timeline) {
  timeline.clipActions.CancelQueuedBlocks();
  for (RunFrame* frame = player.runFrames.Top(); frame; frame = frame->Below())
    frame->ForgetTimeline(timeline);
  for (TimelineList* list : {&clips, &loaders, &streamSounds}) list->Remove(timeline);
}

void Player::PopRunFrames(int depth) {
  depth = std::max(depth, run.held.frames);
  if (runFrames.Depth() <= depth) return;
  while (runFrames.Depth() > depth) {
    if (runFrames.Top()->countsInDepth) --run.depth;
    runFrames.Pop();
  }
  if (depth > 0) return;
  runFrames.Trim(kSpareRunFrames);
  valueStack.RunReleasePass();
}

void Player::ReopenScripts() {
  abortScripts = false;
  display->actions.Reopen();
}

void Player::InternEngineNames() {
  const auto intern = [this](std::string_view name) { return InternCString(name, Text::kFirstUtf8Version); };
  std::transform(kClipEventNames.begin(), kClipEventNames.end(), run.eventNames.begin(), intern);
  std::transform(kClipPropertyNames.begin(), kClipPropertyNames.end(), run.propertyNames.begin(), intern);
}

ClipEvent Player::FindClipEvent(ScriptValue nameAtom, bool caseSensitive) const {
  if (!nameAtom.IsNonEmptyAtom()) return ClipEvent::None;
  for (size_t i = 0; i < run.eventNames.size(); ++i) {
    if (ScriptValue::NamesEqual(run.eventNames[i], nameAtom, caseSensitive)) return static_cast<ClipEvent>(i);
  }
  return ClipEvent::None;
}

bool Player::SendToAllClips(ClipEvent event, bool runNow) {
  // A movie must not learn what the user does in the settings panel.
  const bool onlyPrivileged = IsUserInput(event) && settingsManager->IsPanelShowing();
  bool queued = false;
  display->clips.ForEach([&](Timeline& timeline) {
    if (!onlyPrivileged || IsPrivilegedClip(timeline)) queued |= timeline.clipActions.Dispatch(event);
  });
  if (!queued || !runNow) return queued;

  RunActions();
  DoFrame();
  if (frame.repaintRequested) {
    RepaintDirtyRects();
    frame.repaintRequested = false;
  }
  return true;
}

}  // namespace lirra
