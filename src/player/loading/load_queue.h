// The requests that wait for the end of the frame, in the order in which they were made. A script may ask
// for loads far faster than they can be carried out, so the queue holds a bounded number, and a later
// request may take the place of one for the same target that has not started.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace lirra {

class LoadRequest;
class ScriptObject;
class Timeline;

// What a request is for, as far as one request may replace another: the object that its data is for, the
// clip that a movie is loaded into, or a level.
using LoadTarget = std::variant<const ScriptObject*, const Timeline*, int>;

class LoadQueue {
 public:
  // More requests than this in one frame come from a script that loops, not from a movie that means them.
  static constexpr size_t kMaxRequests = 16384;

  LoadQueue();
  ~LoadQueue();

  // With `supersede`, the request takes the place of the first one for the same target. False when the
  // request would have been queued beyond the bound, and was dropped.
  bool Add(std::unique_ptr<LoadRequest> request, std::optional<LoadTarget> target, bool supersede);
  // Takes the target from the first request for the object, which then comes to nothing.
  void CancelFor(const ScriptObject& object);
  std::vector<std::unique_ptr<LoadRequest>> TakeAll();
  bool IsEmpty() const { return requests_.empty(); }
  // How many requests were dropped since the queue was last taken.
  size_t Dropped() const { return dropped_; }

 private:
  std::vector<std::unique_ptr<LoadRequest>> requests_;
  std::unordered_map<LoadTarget, size_t> firstFor_;
  size_t dropped_ = 0;
};

}  // namespace lirra
