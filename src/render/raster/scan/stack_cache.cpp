#include "render/raster/scan/stack_cache.h"

namespace lirra {

uint32_t StackCache::Add(const ActiveFills& fills) {
  VisibleStack stack = {.activeFingerprint = fills.Fingerprint(),
                        .firstFill = static_cast<uint32_t>(fills_.size())};
  stack.truncated = !fills.Collect(fills_);
  stack.fillCount = static_cast<uint8_t>(fills_.size() - stack.firstFill);
  for (size_t i = fills_.size(); i-- > stack.firstFill;) {
    const RasterFill& fill = *fills_[i];
    stack.visibleFingerprint += fill.pass.fingerprint;
    stack.varies |= fill.Source() != nullptr;
    stack.layered |= fill.pass.layered;
    stack.color = WideOver(fill.pass.wideColor, stack.color);
  }
  for (size_t i = wideColors_.size(); i < fills_.size(); ++i)
    wideColors_.push_back(fills_[i]->pass.wideColor);
  while (stack.steadyTop < stack.fillCount && !fills_[stack.firstFill + stack.steadyTop]->Source()) {
    ++stack.steadyTop;
  }
  stack.flat = stack.fillCount == 0 || (flattens_ && !stack.varies && !stack.layered &&
                                        fills_.back()->pass.opaque && WideAlphaOf(stack.color) == 255);
  stacks_.push_back(stack);
  return static_cast<uint32_t>(stacks_.size() - 1);
}

void StackCache::Trim() {
  if (stacks_.size() < kSlots) return;
  slots_.clear();
  stacks_.resize(1);
  fills_.clear();
  wideColors_.clear();
}

}  // namespace lirra
