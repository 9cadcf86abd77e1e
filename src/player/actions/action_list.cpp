#include "player/actions/action_list.h"

#include <utility>

#include "net/security/security_context.h"
#include "player/actions/action_block.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

SecurityContext* ContextForQueuedCode(const Player& player, const Timeline* timeline,
                                      SecurityContext* given) {
  SecurityContext* context = given;
  if (!context && timeline && timeline->scriptObject) context = timeline->scriptObject->EffectiveDomain();
  if (!context || !context->isCopy || player.libraryRunDepth > 0) return context;

  // What a built-in class queues on behalf of newer content runs with that content's own rights.
  SecurityContext* current = player.currentContext;
  const bool actsForCurrent = current && current->version >= 7 && &current->Domain() == &context->Domain();
  return actsForCurrent ? current : context;
}

ActionBlock* ActionList::Append(Player& player, const BufferRef& code, Timeline* timeline,
                                SecurityContext* context) {
  if (closed_ || (timeline && timeline->IsDisposed())) return nullptr;
  if (count_ >= kMaxBlocks) {
    if (!std::exchange(refusalReported_, true))
      player.Warn(WarningLevel::Serious, Warning::TooManyScripts, kMaxBlocks);
    return nullptr;
  }
  context = ContextForQueuedCode(player, timeline, context);
  if (!context) return nullptr;
  auto* block = new ActionBlock(timeline, *context);
  block->code = code;
  Link(*block);
  return block;
}

void ActionList::AppendEvent(Player& player, ClipEvent event, Timeline& timeline, SecurityContext* context) {
  if (timeline.RootContentVersion() < 6) return;
  if (ActionBlock* block = Append(player, {}, &timeline, context)) block->event = event;
}

void ActionList::AppendConstruct(Player& player, Timeline& timeline) { Append(player, {}, &timeline); }

void ActionList::Link(ActionBlock& block) {
  block.list_ = this;
  block.next_ = nullptr;
  (last_ ? last_->next_ : first_) = &block;
  last_ = &block;
  ++count_;
}

std::unique_ptr<ActionBlock> ActionList::TakeFront() {
  std::unique_ptr<ActionBlock> block(first_);
  if (block) {
    first_ = block->next_;
    --count_;
  }
  if (!first_) {
    last_ = nullptr;
    refusalReported_ = false;
  }
  return block;
}

void ActionList::Reset() {
  while (first_) TakeFront();
}

void ActionList::Close() {
  Reset();
  closed_ = true;
}

void ActionList::MoveBehind(ActionList& other) {
  if (closed_) return other.Reset();
  while (!other.IsEmpty()) Link(*other.TakeFront().release());
}

void ActionList::MoveInFront(ActionList& other) {
  if (other.IsEmpty()) return;
  ActionBlock* const first = std::exchange(first_, nullptr);
  ActionBlock* const last = std::exchange(last_, nullptr);
  MoveBehind(other);
  if (!first) return;
  last_->next_ = first;
  last_ = last;
}

void ActionList::CancelForTimeline(Timeline& timeline, bool keepLoadAndUnload) {
  for (ActionBlock* next = timeline.clipActions.FirstQueuedBlock(); next;) {
    ActionBlock& block = *std::exchange(next, next->NextOfTimeline());
    const bool survives =
        block.survivesRemoval || block.event == ClipEvent::Load || block.event == ClipEvent::Unload;
    if (block.list_ == this && !(keepLoadAndUnload && survives)) block.Cancel();
  }
}

void ActionList::MoveTimelineBlocks(const Timeline& timeline, ActionList& target) {
  ActionBlock* next = std::exchange(first_, nullptr);
  last_ = nullptr;
  count_ = 0;
  while (next) {
    ActionBlock& block = *std::exchange(next, next->next_);
    (block.timeline == &timeline ? target : *this).Link(block);
  }
}

void ActionLists::Reset() {
  for (ActionList* list : {&init, &priority, &normal, &deferred}) list->Reset();
}

void ActionLists::Close() {
  for (ActionList* list : {&init, &priority, &normal, &deferred}) list->Close();
}

void ActionLists::Reopen() {
  for (ActionList* list : {&init, &priority, &normal, &deferred}) list->Reopen();
}

}  // namespace lirra
