#include "render/raster/scan/stack_cache.h"

namespace lirra {

uint32_t StackCache::Add(const ActiveFills& fills, uint64_t key) {
  VisibleStack stack = {.key = key, .firstFill = static_cast<uint32_t>(fills_.size())};
  stack.truncated = !fills.Collect(fills_);
  const int count = static_cast<int>(fills_.size() - stack.firstFill);
  stack.fillCount = static_cast<uint8_t>(count);
  wideColors_.resize(fills_.size());
  RasterFill* const* collected = fills_.data() + stack.firstFill;
  WidePixel* colors = wideColors_.data() + stack.firstFill;
  bool steady = true;
  for (int i = 0; i < count; ++i) {
    const FillPassState& pass = collected[i]->pass;
    const bool varies = collected[i]->Source() != nullptr;
    colors[i] = pass.wideColor;
    stack.visibleFingerprint += pass.fingerprint;
    stack.varies |= varies;
    stack.layered |= pass.layered;
    steady &= !varies;
    stack.steadyTop += steady;
  }
  for (int i = count; i-- > 0;) stack.color = WideOver(colors[i], stack.color);
  stack.flat = count == 0 || (flattens_ && !stack.varies && !stack.layered &&
                              collected[count - 1]->pass.opaque && WideAlphaOf(stack.color) == 255);
  stacks_.push_back(stack);
  return static_cast<uint32_t>(stacks_.size() - 1);
}

void StackCache::Trim() {
  if (stacks_.size() < kMostStacks) return;
  slots_.assign(slots_.size(), {});
  stacks_.resize(1);
  fills_.clear();
  wideColors_.clear();
}

}  // namespace lirra
