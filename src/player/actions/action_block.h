// One piece of script work that waits on an ActionList: action bytes, the call of an event's handler method,
// or, with neither, the construction of a new clip. A block never outlives its timeline in a usable state:
// every timeline chains its queued blocks and cancels them when it goes away.
#pragma once

#include "foundation/memory.h"
#include "player/actions/clip_event.h"
#include "player/movie/movie_buffer.h"

namespace lirra {

class ActionList;
class SecurityContext;
class Timeline;

class ActionBlock : public Pooled {
 public:
  ActionBlock(Timeline* owner, SecurityContext& blockContext);
  ActionBlock(const ActionBlock&) = delete;
  ActionBlock& operator=(const ActionBlock&) = delete;
  ~ActionBlock();

  // Leaves the block on its list with nothing to do. Its bytes stay readable, since it may be running.
  void Cancel();
  bool IsCancelled() const { return context == nullptr; }
  // The next queued block of the same timeline, on whatever list.
  ActionBlock* NextOfTimeline() const { return nextOfTimeline_; }

  // Code may jump out of its tag, so only the offset counts: the bound is the end of the buffer.
  BufferRef code;
  Timeline* timeline;
  SecurityContext* context;
  ClipEvent event = ClipEvent::None;
  // Load and unload handlers still run for a clip that is being removed.
  bool survivesRemoval = false;

 private:
  friend class ActionList;

  ActionList* list_ = nullptr;
  ActionBlock* next_ = nullptr;
  ActionBlock* nextOfTimeline_ = nullptr;
  ActionBlock** timelineLink_ = nullptr;
};

}  // namespace lirra
