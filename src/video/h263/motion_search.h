// Decides how each macroblock of an inter picture is best coded: with one vector, with four, or afresh. Each
// is also coded afresh every 132 pictures, at a phase of its own, so that no error lives for ever.
#pragma once

#include <cstdint>
#include <vector>

#include "video/h263/code_tables.h"
#include "video/h263/motion.h"

namespace lirra::H263 {

struct MacroblockChoice {
  MacroblockType type = MacroblockType::Intra;
  MacroblockVectors vectors{};
};

class MotionSearch {
 public:
  explicit MotionSearch(int macroblocks) : ages_(macroblocks) {}

  // Without `search` every vector is zero.
  MacroblockChoice Choose(const Plane& input, const Plane& reference, int row, int column, bool search);
  // Gives a new phase to each macroblock that has just been coded afresh.
  void RandomiseUpdateCounters();

 private:
  std::vector<uint8_t> ages_;
  uint16_t phaseState_ = 13381;
};

// From 100 for equal pictures downward, by the macroblock that differs most. `lumaRange` is the difference of
// two samples that counts as complete.
int MeasureSimilarity(const Plane& input, const Plane& earlier, int lumaRange, double frameRate);

}  // namespace lirra::H263
