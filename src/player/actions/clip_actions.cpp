#include "player/actions/clip_actions.h"

#include "player/actions/action_block.h"
#include "player/actions/action_list.h"
#include "player/display/display.h"
#include "player/movie/movie_stream.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

constexpr uint32_t kOncePerFrameEvents =
    EventBits(ClipEvent::Load, ClipEvent::EnterFrame, ClipEvent::Unload, ClipEvent::Data,
              ClipEvent::Initialize, ClipEvent::Construct);

// Clip-action data opens with tags that end at an end tag, in practice only that. False when one is corrupt.
bool SkipLeadingTags(MovieStream& stream) {
  for (;;) {
    const TagCode code = stream.ReadTagHeader();
    if (code == TagCode::Corrupt) return false;
    if (code == TagCode::End || code == TagCode::Incomplete) return true;
    stream.SkipToTagEnd();
  }
}

}  // namespace

void ClipActions::Init(const BufferRef& data, int version, SecurityContext* context) {
  data_ = data;
  version_ = version;
  context_ = context || !owner_.scriptObject ? context : owner_.scriptObject->EffectiveDomain();

  MovieStream stream(data);
  if (!SkipLeadingTags(stream)) {
    owner_.player.ReportCorruptData();
    stream.Seek(data.offset);
  }
  allEvents_ = ReadEventBits(stream);
  firstRecord_ = stream.Position();
}

void ClipActions::Clear() {
  data_ = {};
  context_ = nullptr;
  allEvents_ = 0;
}

void ClipActions::CancelQueuedBlocks() {
  while (queued_) queued_->Cancel();
}

uint32_t ClipActions::ReadEventBits(MovieStream& stream) const {
  return version_ >= 6 ? stream.ReadU32() : stream.ReadU16();
}

bool ClipActions::Dispatch(ClipEvent event, const DispatchOptions& options) {
  if (event < ClipEvent::Load || event > ClipEvent::Construct) return false;
  if (event == ClipEvent::EnterFrame) fired_ = 0;
  const uint32_t bit = EventBits(event);
  if (fired_ & bit & kOncePerFrameEvents) return false;
  fired_ |= bit;

  const bool queuedRecords = (allEvents_ & bit) && QueueRecords(event, options);
  const bool queuedCall = owner_.RootContentVersion() >= 6 && QueueHandlerCall(event, options);
  return queuedRecords || queuedCall;
}

ActionList& ClipActions::ListFor(ClipEvent event, const DispatchOptions& options, bool mayDefer) const {
  if (options.list) return *options.list;
  ActionLists& lists = owner_.player.display->actions;
  if (event == ClipEvent::Initialize) return lists.init;
  return mayDefer && options.deferred ? lists.deferred : lists.normal;
}

bool ClipActions::QueueRecords(ClipEvent event, const DispatchOptions& options) {
  bool queued = false;
  MovieStream stream(data_.From(firstRecord_));
  while (const uint32_t events = ReadEventBits(stream)) {
    const auto length = static_cast<int32_t>(stream.ReadU32());
    if (length < 0 || length > stream.TagBytesLeft()) break;
    const int32_t recordEnd = stream.Position() + length;

    bool wanted = events & EventBits(event);
    const bool hasKeyCode = events & EventBits(ClipEvent::KeyPress);
    if (hasKeyCode) {
      if (length == 0) break;
      const int keyCode = stream.ReadU8();
      if (event == ClipEvent::KeyPress && keyCode != options.keyCode) wanted = false;
    }
    if (wanted) {
      queued = true;
      const BufferRef code{data_.buffer, stream.Position(), recordEnd};
      if (ActionBlock* block = ListFor(event, options, true).Append(owner_.player, code, &owner_, context_)) {
        block->survivesRemoval = !hasKeyCode && (events & EventBits(ClipEvent::Load, ClipEvent::Unload));
      }
    }
    stream.Seek(recordEnd);
  }
  return queued;
}

bool ClipActions::QueueHandlerCall(ClipEvent event, const DispatchOptions& options) {
  if (const std::string_view label = ButtonFrameLabel(event, options.dragOutShowsUp); !label.empty()) {
    if (const int frame = owner_.FindFrameLabel(label); frame >= 0) owner_.GotoFrameAndStop(frame);
  }

  // The clip's first frame may yet define "onLoad", so that call is queued whether or not it exists.
  const ScriptObject* object = owner_.scriptObject;
  if (event != ClipEvent::Load && !(object && (owner_.scriptObject->EventMask() & EventBits(event))))
    return false;
  const bool isKeyEvent = event == ClipEvent::KeyDown || event == ClipEvent::KeyUp;
  if (isKeyEvent && owner_.displayObject != owner_.player.focus.object.Get()) return false;

  ListFor(event, options, false).AppendEvent(owner_.player, event, owner_);
  return true;
}

std::string_view ClipActions::ButtonFrameLabel(ClipEvent event, bool dragOutShowsUp) {
  switch (event) {
    case ClipEvent::Press:
    case ClipEvent::DragOver: return "_down";
    case ClipEvent::Release:
    case ClipEvent::RollOver: return "_over";
    case ClipEvent::ReleaseOutside:
    case ClipEvent::RollOut: return "_up";
    case ClipEvent::DragOut: return dragOutShowsUp ? "_up" : "_over";
    default: return {};
  }
}

}  // namespace lirra
