// The requests that wait for the end of the frame, in the order in which they were made.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lirra {

class LoadRequest;
class ScriptObject;

class LoadQueue {
 public:
  LoadQueue();
  ~LoadQueue();

  // With `supersede`, the request takes the place of the first one for the same target object.
  void Add(std::unique_ptr<LoadRequest> request, bool supersede);
  // Takes the target from the first request for the object, which then comes to nothing.
  void CancelFor(const ScriptObject& object);
  std::vector<std::unique_ptr<LoadRequest>> TakeAll();
  bool IsEmpty() const { return requests_.empty(); }

 private:
  std::vector<std::unique_ptr<LoadRequest>> requests_;
  std::unordered_map<const ScriptObject*, size_t> firstForObject_;
};

}  // namespace lirra
