// The timers that scripts start with setInterval and setTimeout. They fire from the frame cycle, in the order
// of their ids, which are never reused. A timer keeps its target alive until it is cleared, except that a
// clip is known by its path alone.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "foundation/memory.h"
#include "foundation/values/rooted_value.h"

namespace lirra {

class Player;
class SecurityContext;

struct IntervalTimer : Pooled {
  RootedValue target;  // A function, or the object or clip whose method is called.
  RootedValue method;  // An atom; undefined for a function.
  RootedValueVector arguments;
  SecurityContext* creator = nullptr;  // If set, only code with access to it may clear the timer.
  int32_t periodMs = 0;
  int64_t startMs = 0;
  bool repeats = false;
  bool isShort = false;  // Its period was shorter than a frame when it was made.
};

class IntervalManager : public Pooled {
 public:
  // Every timer is called on each pass that finds it due, and each may be due on every tick. More than
  // this many come from a script that starts timers in a loop.
  static constexpr size_t kMaxTimers = 4096;

  explicit IntervalManager(Player& player) : player_(player) {}

  // Returns the timer's id; nothing when so many are running that this one is refused.
  std::optional<int64_t> Add(std::unique_ptr<IntervalTimer> timer);
  // On behalf of the running code.
  void Clear(int64_t id);
  void RemoveAll();

  // Once for each frame.
  void Service();
  // Between frames: only the timers whose period is no longer than a frame.
  void ServiceShort();
  bool HasShortTimers() const { return shortCount_ != 0; }

 private:
  void FireDueTimers(int32_t longestPeriodMs);
  bool Fire(const std::shared_ptr<IntervalTimer>& timer);
  void Remove(int64_t id);

  Player& player_;
  // Shared, so that a timer outlasts a call of its own that removes it.
  std::map<int64_t, std::shared_ptr<IntervalTimer>> timers_;
  int64_t nextId_ = 1;
  int64_t shortCount_ = 0;
  bool refusalReported_ = false;  // Since the last full pass.
};

}  // namespace lirra
