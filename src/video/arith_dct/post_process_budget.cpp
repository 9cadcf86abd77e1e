#include "video/arith_dct/post_process_budget.h"

#include <cmath>
#include <utility>

namespace lirra::ArithDct {
namespace {

constexpr int kBudgetPercent = 70;
constexpr int64_t kOverBudget = kBudgetPercent * 310;
constexpr int64_t kAtBudget = kBudgetPercent * 300;
constexpr int64_t kUnderBudget = kBudgetPercent * 280;

void FoldIntoAverage(int64_t& average, int64_t sample) {
  average = average == 0 ? sample : (7 * average + sample) >> 3;
}

}  // namespace

void PostProcessBudget::SetSetting(int setting) {
  if (std::exchange(setting_, setting) == setting) return;
  if (IsAutomatic()) return GuessLevel();
  level_ = setting - 1;
}

void PostProcessBudget::SetPictureSize(int width, int height) {
  pixels_ = width * height;
  if (IsAutomatic()) GuessLevel();
}

void PostProcessBudget::GuessLevel() {
  const double power = megaHertz_ * kBudgetPercent * 0.01;
  const double load = power == 0 ? 100000 : std::sqrt(pixels_) / power * 100;
  level_ = load > 150 ? 0 : load > 100 ? 1 : load > 90 ? 2 : load > 80 ? 3 : 4;
}

void PostProcessBudget::AfterDecoding(int64_t micros) {
  FoldIntoAverage(smoothedDecodeTime_, micros);
  if (!IsAutomatic()) return;

  constexpr int kEstimateShift[kLevels] = {0, 3, 2, 1, 1};
  for (int level = 1; level < kLevels; ++level) {
    if (filterTimes_[level] == 0) filterTimes_[level] = smoothedDecodeTime_ >> kEstimateShift[level];
  }
  // One slow frame lowers the level at once; only the average raises it again.
  const int64_t expected = micros + filterTimes_[level_];
  if (expected > kOverBudget) {
    smoothedDecodeTime_ = micros;
    level_ = HighestLevelWithin(kOverBudget - micros);
  } else if (expected <= kUnderBudget || expected >= kAtBudget) {
    level_ = HighestLevelWithin(kUnderBudget - smoothedDecodeTime_);
  }
}

void PostProcessBudget::AfterFiltering(int64_t micros) { FoldIntoAverage(filterTimes_[level_], micros); }

int PostProcessBudget::HighestLevelWithin(int64_t micros) const {
  int level = kLevels - 1;
  while (level > 0 && filterTimes_[level] >= micros) --level;
  return level;
}

}  // namespace lirra::ArithDct
