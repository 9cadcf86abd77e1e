// The stacks of fills that the sweep has met lately. One sub-scanline passes through much the same regions as
// the one before, so a stack is collected once and then found again by the fingerprints of the active fills.
// With 64 bits a false match is not to be expected, and would only miscolour a region.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/raster/paint/compositor.h"
#include "render/raster/scan/active_fills.h"

namespace lirra {

struct VisibleStack {
  static constexpr WidePixel kNoSampleBase = ~kWideChannelMask;

  uint64_t key = 0;                 // ActiveFills::StackKey.
  uint64_t visibleFingerprint = 0;  // Of the fills that show.
  WidePixel color = 0;              // Their composite, unless they vary or are layered.
  uint32_t firstFill = 0;
  uint8_t fillCount = 0;
  uint8_t steadyTop = 0;   // How many plain colours lie above the topmost fill that varies.
  bool varies = false;     // A fill is not one colour throughout.
  bool layered = false;    // A fill needs to know the backdrop.
  bool truncated = false;  // There were more fills than can be painted.
  bool flat = true;        // Nothing, or one opaque colour: the fills themselves are of no further interest.

  // The composite at the edge pixel that was last asked about. Unless it was layered, it is also the steady
  // top painted over `sampleBase`, the composite of the fills below it, and holds wherever that recurs.
  uint64_t sampledAt = FillPassState::kNoPosition;
  WidePixel sample = 0;
  WidePixel sampleBase = kNoSampleBase;
};

class StackCache {
 public:
  // Stands for every flat stack.
  static constexpr uint32_t kFlat = 0;

  // Without `flattens`, only the empty stack is flat.
  explicit StackCache(bool flattens) : flattens_(flattens), stacks_(1) {}

  // What a segment needs of a stack, kept where it is looked up.
  struct Found {
    uint64_t key = 0;
    WidePixel color = 0;
    uint32_t index = kFlat;
    bool flat = true;
  };

  const Found& Find(const ActiveFills& fills) {
    // A pass that looks up few stacks gets few slots.
    if (slots_.size() < kSlots && ++lookUps_ >= slots_.size())
      slots_.assign(std::max(kFewSlots, 4 * slots_.size()), {});
    const uint64_t key = fills.StackKey();
    Found& slot = slots_[key & (slots_.size() - 1)];
    if (slot.key == key) return slot;
    // One opaque colour needs nothing more than itself.
    WidePixel color;
    if (flattens_ && fills.CompositePlainColors(color) && WideAlphaOf(color) == 255) {
      slot = {key, color, kFlat, true};
      return slot;
    }
    const uint32_t index = Add(fills, key);
    const VisibleStack& stack = stacks_[index];
    slot = {key, stack.color, index, stack.flat};
    return slot;
  }

  // Forgets everything if there is much. Earlier indices are then void.
  void Trim();

  VisibleStack& operator[](uint32_t index) { return stacks_[index]; }
  FillStack FillsOf(const VisibleStack& stack) const {
    return {fills_.data() + stack.firstFill, stack.fillCount};
  }

  // The plain colours at the top of a stack painted over a backdrop, as the compositor would paint them.
  WidePixel SteadyTopOver(const VisibleStack& stack, WidePixel backdrop) const {
    const WidePixel* colors = wideColors_.data() + stack.firstFill;
    for (int i = stack.steadyTop; i-- > 0;) backdrop = WideOver(colors[i], backdrop);
    return backdrop;
  }

 private:
  // The slots are made afresh for every pass, so there are not many: a power of two from kFewSlots up.
  static constexpr size_t kFewSlots = 256;
  static constexpr size_t kSlots = 4096;
  static constexpr size_t kMostStacks = 4096;

  uint32_t Add(const ActiveFills& fills, uint64_t key);

  bool flattens_;
  std::vector<Found> slots_;
  size_t lookUps_ = 0;
  std::vector<VisibleStack> stacks_;
  std::vector<RasterFill*> fills_;
  std::vector<WidePixel> wideColors_;  // Of each in `fills_`, kept together for the steady tops.
};

}  // namespace lirra
