#include "render/shapes/shape_outline.h"

#include <atomic>

namespace lirra {
namespace {

std::atomic<size_t> keptSteps;

}  // namespace

bool ShapeOutline::Keep(const Step& step) {
  if (steps.size() == kMaxSteps) return false;
  if (keptSteps.fetch_add(1) >= kMaxKeptSteps) {
    --keptSteps;
    return false;
  }
  steps.push_back(step);
  return true;
}

void ShapeOutline::Forget() {
  keptSteps -= steps.size();
  steps = {};
}

}  // namespace lirra
