#include "player/loading/load_queue.h"

#include <utility>

#include "player/loading/load_request.h"

namespace lirra {

LoadQueue::LoadQueue() = default;
LoadQueue::~LoadQueue() = default;

bool LoadQueue::Add(std::unique_ptr<LoadRequest> request, std::optional<LoadTarget> target, bool supersede) {
  if (const auto first = target ? firstFor_.find(*target) : firstFor_.end();
      supersede && first != firstFor_.end()) {
    requests_[first->second] = std::move(request);
    return true;
  }
  if (requests_.size() >= kMaxRequests) {
    ++dropped_;
    return false;
  }
  if (target) firstFor_.try_emplace(*target, requests_.size());
  requests_.push_back(std::move(request));
  return true;
}

void LoadQueue::CancelFor(const ScriptObject& object) {
  if (const auto first = firstFor_.extract(LoadTarget(&object)))
    requests_[first.mapped()]->targetObject = nullptr;
}

std::vector<std::unique_ptr<LoadRequest>> LoadQueue::TakeAll() {
  firstFor_.clear();
  dropped_ = 0;
  return std::exchange(requests_, {});
}

}  // namespace lirra
