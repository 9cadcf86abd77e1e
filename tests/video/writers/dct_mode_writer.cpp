#include "video/writers/dct_mode_writer.h"

#include <algorithm>

#include "video/writers/dct_tables.h"

namespace lirra::dct {
namespace {

void PutWeightChange(BoolWriter& out, Dice& dice, int& weight) {
  if (!out.Put(dice.OneIn(2), 205)) return;
  const bool negative = out.Put(dice.OneIn(2));
  const int size = 4 * (dice.OneIn(4) ? dice.Below(128) : 1 + dice.Below(6));
  if (!out.Put(size != 4 && size != 8, 171)) {
    out.Put(size == 4, 83);
  } else if (out.Put(size < 12 || size > 24, 199)) {
    out.Literal(size / 4, 7);
  } else if (!out.Put(size == 12, 140) && !out.Put(size == 16, 125)) {
    out.Put(size == 20, 104);
  }
  weight = std::clamp(weight + (negative ? -size : size), 0, 255);
}

}  // namespace

ModeWriter::ModeWriter() {
  for (int context = 0; context < 3; ++context) {
    std::copy_n(kDefaultRepeatWeights[context], 10, repeatWeights_[context]);
    std::copy_n(kDefaultModeWeights[context], 10, modeWeights_[context]);
  }
  for (int axis = 0; axis < 2; ++axis) {
    components_[axis].isLong = axis == 0 ? 162 : 164;
    components_[axis].shortTree = std::to_array(kDefaultShort[axis]);
    components_[axis].longBits = std::to_array(kDefaultLong[axis]);
  }
}

void ModeWriter::PutUpdates(BoolWriter& out, Dice& dice) {
  lastMode_ = kStill;
  for (int context = 0; context < 3; ++context) {
    if (out.Put(dice.OneIn(2), 174)) {
      const int row = dice.Below(16);
      out.Literal(row, 4);
      std::copy_n(kStoredWeights[context][row], 10, repeatWeights_[context]);
      std::copy_n(kStoredWeights[context][row] + 10, 10, modeWeights_[context]);
    }
    if (!out.Put(dice.OneIn(4), 254)) continue;
    for (int mode = 0; mode < 10; ++mode) {
      PutWeightChange(out, dice, repeatWeights_[context][mode]);
      PutWeightChange(out, dice, modeWeights_[context][mode]);
    }
  }
  for (int axis = 0; axis < 2; ++axis) {
    dice.Update(out, components_[axis].isLong, axis == 0 ? 237 : 231);
    dice.Update(out, components_[axis].sign, axis == 0 ? 246 : 243);
  }
  for (int i = 0; i < 14; ++i)
    dice.Update(out, components_[i / 7].shortTree[i % 7], kShortUpdate[i / 7][i % 7]);
  for (int i = 0; i < 16; ++i)
    dice.Update(out, components_[i / 8].longBits[i % 8], kLongUpdate[i / 8][i % 8]);
}

void ModeWriter::Put(BoolWriter& out, const Motion& motion) {
  const auto putVector = [&](Vector vector) {
    PutComponent(out, vector.x - motion.base.x, components_[0]);
    PutComponent(out, vector.y - motion.base.y, components_[1]);
  };
  PutMode(out, motion.mode, motion.context);
  if (motion.mode == kCoded || motion.mode == kGoldenCoded) putVector(motion.vectors[0]);
  if (motion.mode != kFour) return;
  for (const int mode : motion.blockModes) out.Literal(mode == kStill ? 0 : mode - 1, 2);
  for (int block = 0; block < 4; ++block) {
    if (motion.blockModes[block] == kCoded) putVector(motion.vectors[block]);
  }
}

void ModeWriter::PutMode(BoolWriter& out, int mode, int context) {
  const int last = std::exchange(lastMode_, mode);
  const int repeat = repeatWeights_[context][last];
  if (out.Put(mode == last, 255 - repeat * 255 / (modeWeights_[context][last] + repeat + 1))) return;

  using Modes = std::initializer_list<int>;
  const auto weight = [&](Modes modes) {
    int sum = 0;
    for (const int other : modes) sum += other == last ? 0 : 100 * modeWeights_[context][other];
    return sum;
  };
  const auto branch = [&](Modes zeros, Modes ones) {
    return out.Put(std::find(ones.begin(), ones.end(), mode) != ones.end(),
                   weight(zeros) * 255 / (weight(zeros) + weight(ones) + 1) + 1);
  };
  if (!branch({0, 2, 3, 4}, {1, 5, 6, 7, 8, 9})) {
    branch({0, 2}, {3, 4}) ? branch({3}, {4}) : branch({0}, {2});
  } else if (!branch({1, 7}, {5, 6, 8, 9})) {
    branch({1}, {7});
  } else {
    branch({5, 6}, {8, 9}) ? branch({8}, {9}) : branch({5}, {6});
  }
}

void ModeWriter::PutComponent(BoolWriter& out, int value, const Component& model) {
  const int size = std::abs(value);
  if (out.Put(size >= 8, model.isLong)) {
    for (const int bit : {0, 1, 2, 7, 6, 5, 4}) out.Put(size >> bit & 1, model.longBits[bit]);
    if (size >= 16) out.Put(size & 8, model.longBits[3]);
  } else {
    PutBelowFour(out, size, &model.shortTree[out.Put(size >= 4, model.shortTree[0]) ? 4 : 1]);
  }
  if (size != 0) out.Put(value < 0, model.sign);
}

}  // namespace lirra::dct
