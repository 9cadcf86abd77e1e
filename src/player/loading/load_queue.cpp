#include "player/loading/load_queue.h"

#include <utility>

#include "player/loading/load_request.h"

namespace lirra {

LoadQueue::LoadQueue() = default;
LoadQueue::~LoadQueue() = default;

void LoadQueue::Add(std::unique_ptr<LoadRequest> request, bool supersede) {
  if (request->targetObject) {
    const auto [first, isFirst] = firstForObject_.emplace(request->targetObject, requests_.size());
    if (supersede && !isFirst) {
      requests_[first->second] = std::move(request);
      return;
    }
  }
  requests_.push_back(std::move(request));
}

void LoadQueue::CancelFor(const ScriptObject& object) {
  if (const auto first = firstForObject_.extract(&object)) requests_[first.mapped()]->targetObject = nullptr;
}

std::vector<std::unique_ptr<LoadRequest>> LoadQueue::TakeAll() {
  firstForObject_.clear();
  return std::exchange(requests_, {});
}

}  // namespace lirra
