// Chooses how much post-processing a frame gets: a fixed level, or the most that fits beside the decoding
// into about 20 ms. It is told the times, in microseconds, and reads no clock itself.
#pragma once

#include <array>
#include <cstdint>

#include "video/arith_dct/post_processor.h"

namespace lirra::ArithDct {

class PostProcessBudget {
 public:
  explicit PostProcessBudget(int megaHertz) : megaHertz_(megaHertz) {}

  // 1 to 5 fix the level at 0 to 4; anything else leaves it to the budget.
  void SetSetting(int setting);
  void SetPictureSize(int width, int height);

  PostProcessLevel Level() const { return static_cast<PostProcessLevel>(level_); }
  void AfterDecoding(int64_t micros);
  void AfterFiltering(int64_t micros);

 private:
  static constexpr int kLevels = 5;

  bool IsAutomatic() const { return setting_ < 1 || setting_ > kLevels; }
  void GuessLevel();
  int HighestLevelWithin(int64_t micros) const;

  const int megaHertz_;
  int setting_ = 0;
  int pixels_ = 0;
  int level_ = 0;
  int64_t smoothedDecodeTime_ = 0;
  std::array<int64_t, kLevels> filterTimes_{};  // 0 until measured or estimated.
};

}  // namespace lirra::ArithDct
