#include "video/h263/rate_control.h"

#include <utility>

namespace lirra {

int H263RateControl::QuantizerForQuality(int quality) {
  return (3050 - 30 * std::clamp(quality, 0, 100)) / 100 + 1;
}

bool H263RateControl::DropFrame() {
  if (!HasTarget() || balance_ >= -(settings_.targetBits / 2)) return false;
  balance_ += settings_.targetBits;
  return true;
}

void H263RateControl::BeginPicture(bool intra) {
  constexpr int kFirstQuantizer = 5;
  const int64_t target = settings_.targetBits;
  intra_ = intra;
  if (!HasTarget()) {
    quantizer_ = QuantizerForQuality(settings_.quality);
  } else if (intra) {
    if (std::exchange(firstKeyPicture_, false)) keyQuantizer_ = interQuantizer_ = kFirstQuantizer;
    quantizer_ = settings_.ownKeyFrameQuantizer ? keyQuantizer_ : interQuantizer_;
    pictureTarget_ = target;
  } else {
    quantizer_ = interQuantizer_;
    pictureTarget_ = std::max(target + balance_, target / 2);
  }
  rowQuantizer_ = quantizer_ = Limited(quantizer_);
  counted_ = 0;
  quantizerSum_ = 0;
}

int H263RateControl::StepQuantizer() {
  const int change = std::clamp(rowQuantizer_ - quantizer_, -2, 2);
  quantizer_ += change;
  return change;
}

void H263RateControl::CountMacroblock() {
  ++counted_;
  quantizerSum_ += quantizer_;
}

// The mean quantizer so far, coarser by the share of the picture's bits that has been overspent.
int H263RateControl::CorrectedQuantizer(double bitsOverPlan) const {
  const double mean = static_cast<double>(quantizerSum_) / counted_;
  const double corrected = mean * (1 + 1.2 * bitsOverPlan / static_cast<double>(pictureTarget_)) + 0.5;
  return static_cast<int>(std::clamp<double>(corrected, 1, H263::kMaxQuantizer));
}

void H263RateControl::EndRow(int64_t bitsWritten) {
  if (!HasTarget() || intra_) return;
  const double planned =
      static_cast<double>(counted_) / settings_.macroblocks * static_cast<double>(pictureTarget_);
  rowQuantizer_ = Limited(CorrectedQuantizer(static_cast<double>(bitsWritten) - planned));
}

void H263RateControl::EndPicture(int64_t bitsWritten) {
  const bool afterInter = std::exchange(afterInter_, !intra_);
  if (!HasTarget()) {
    keyQuantizer_ = quantizer_;
    return;
  }
  balance_ += settings_.targetBits - bitsWritten;
  keyQuantizer_ = interQuantizer_ = CorrectedQuantizer(0);
  if (!intra_) {
    // Every picture up to the next key picture gains from a fine one.
    keyQuantizer_ = (interQuantizer_ + 1) / 2;
  } else if (!afterInter) {
    keyQuantizer_ = CorrectedQuantizer(static_cast<double>(bitsWritten - pictureTarget_));
  }
}

}  // namespace lirra
