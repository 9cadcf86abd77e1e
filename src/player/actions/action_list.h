// A queue of ActionBlocks. Scripts never run where they are found: they are appended to a list, which the
// interpreter drains later. A block leaves its list when it starts to run, but can still be cancelled
// through it.
#pragma once

#include <cstddef>
#include <memory>

#include "foundation/memory.h"
#include "player/actions/clip_event.h"

namespace lirra {

class ActionBlock;
struct BufferRef;
class Player;
class SecurityContext;
class Timeline;

class ActionList : public Pooled {
 public:
  // So many blocks wait only when a script queues them in a loop, by going back and forth between frames.
  static constexpr size_t kMaxBlocks = size_t{1} << 18;

  ActionList() = default;
  ActionList(const ActionList&) = delete;
  ActionList& operator=(const ActionList&) = delete;
  ~ActionList() { Reset(); }

  bool IsEmpty() const { return first_ == nullptr; }
  ActionBlock* Front() const { return first_; }

  // Without a context the block runs in that of the timeline's script object. Null when the list is closed or
  // full, or there is no context at all.
  ActionBlock* Append(Player& player, const BufferRef& code, Timeline* timeline,
                      SecurityContext* context = nullptr);
  // Queues the call of the event's handler method, which content before version 6 does not have.
  void AppendEvent(Player& player, ClipEvent event, Timeline& timeline, SecurityContext* context = nullptr);
  // Queues the binding of a new clip's class; meaningful on the priority list only.
  void AppendConstruct(Player& player, Timeline& timeline);

  std::unique_ptr<ActionBlock> TakeFront();
  void Reset();
  // Takes all blocks of `other`, to run before or after those already here.
  void MoveInFront(ActionList& other);
  void MoveBehind(ActionList& other);
  void CancelForTimeline(Timeline& timeline, bool keepLoadAndUnload);
  void MoveTimelineBlocks(const Timeline& timeline, ActionList& target);

  // A closed list is empty and refuses every block.
  void Close();
  void Reopen() { closed_ = false; }

 private:
  void Link(ActionBlock& block);

  ActionBlock* first_ = nullptr;
  ActionBlock* last_ = nullptr;
  size_t count_ = 0;
  bool closed_ = false;
  bool refusalReported_ = false;  // Since the list was last empty.
};

// The context that code will run in when it is queued with the given one, which may be null.
SecurityContext* ContextForQueuedCode(const Player& player, const Timeline* timeline, SecurityContext* given);

// The lists of the stage, in the order in which the interpreter prefers them.
struct ActionLists {
  ActionList init;      // initialization actions and the initialize event
  ActionList priority;  // constructors of new clips
  ActionList normal;    // frame actions and events
  ActionList deferred;  // load and data events; moved in front of `normal` once per frame

  bool HasRunnableBlocks() const { return !normal.IsEmpty() || !priority.IsEmpty() || !init.IsEmpty(); }
  void Reset();
  void Close();
  void Reopen();
};

}  // namespace lirra
