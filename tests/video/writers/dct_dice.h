// The encoder's free choices. Unloaded dice always make the plain one.
#pragma once

#include <random>

#include "video/writers/dct_bits.h"

namespace lirra::dct {

class Dice {
 public:
  // 0 for none.
  explicit Dice(unsigned seed) : rolls_(seed != 0), random_(seed) {}

  bool Rolls() const { return rolls_; }
  bool OneIn(int count) { return rolls_ && Below(count) == 0; }
  int Below(int count) { return static_cast<int>(random_() % count); }

  // Says whether a probability changes, and now and then changes it.
  bool Update(BoolWriter& out, int& probability, int chance) {
    if (!out.Put(OneIn(6), chance)) return false;
    const int value = Below(128);
    out.Literal(value, 7);
    probability = value == 0 ? 1 : 2 * value;
    return true;
  }

 private:
  bool rolls_;
  std::mt19937 random_;
};

}  // namespace lirra::dct
