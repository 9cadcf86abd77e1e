// The event side of a timeline: the action records that its place tag attached, the events it has already
// seen in this frame, and the blocks queued for it. Dispatching an event only queues work.
#pragma once

#include <cstdint>
#include <string_view>

#include "player/actions/clip_event.h"
#include "player/movie/movie_buffer.h"

namespace lirra {

class ActionBlock;
class ActionList;
class MovieStream;
class SecurityContext;
class Timeline;

struct DispatchOptions {
  // Selects among the records of ClipEvent::KeyPress.
  int keyCode = 0;
  // Dragging out shows the "_up" frame, as menu items do, instead of "_over".
  bool dragOutShowsUp = false;
  // Action records wait on the deferred list until the next frame.
  bool deferred = false;
  // Receives all blocks in place of the stage's lists.
  ActionList* list = nullptr;
};

class ClipActions {
 public:
  explicit ClipActions(Timeline& owner) : owner_(owner) {}
  ClipActions(const ClipActions&) = delete;
  ClipActions& operator=(const ClipActions&) = delete;
  ~ClipActions() { CancelQueuedBlocks(); }

  // `data` runs from the place tag's clip-action bytes to the tag's end. Without a context the records run in
  // that of the timeline's script object.
  void Init(const BufferRef& data, int version, SecurityContext* context = nullptr);
  void Clear();

  bool HasRecords() const { return static_cast<bool>(data_); }
  // What Init was given, for duplicating the clip.
  const BufferRef& Data() const { return data_; }
  int Version() const { return version_; }
  // The events that have records, as EventBits.
  uint32_t AllFlags() const { return allEvents_; }
  SecurityContext* Context() const { return context_; }

  // True when anything was queued.
  bool Dispatch(ClipEvent event, const DispatchOptions& options = {});

  ActionBlock* FirstQueuedBlock() const { return queued_; }
  void CancelQueuedBlocks();

  // The frame that a clip acting as a button shows for the event; empty for none.
  static std::string_view ButtonFrameLabel(ClipEvent event, bool dragOutShowsUp);

 private:
  friend class ActionBlock;

  uint32_t ReadEventBits(MovieStream& stream) const;
  bool QueueRecords(ClipEvent event, const DispatchOptions& options);
  bool QueueHandlerCall(ClipEvent event, const DispatchOptions& options);
  ActionList& ListFor(ClipEvent event, const DispatchOptions& options, bool mayDefer) const;

  Timeline& owner_;
  BufferRef data_;
  int32_t firstRecord_ = 0;
  SecurityContext* context_ = nullptr;
  ActionBlock* queued_ = nullptr;
  uint32_t allEvents_ = 0;
  uint32_t fired_ = 0;
  int version_ = 0;
};

}  // namespace lirra
