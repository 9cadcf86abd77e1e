// Chooses the encoder's quantizers. With a target it steers them, row by row, so that pictures average that
// many bits, and carries what one picture saves or overspends into the next. Without one the quality fixes
// them.
#pragma once

#include <cstdint>

#include "video/h263/code_tables.h"

namespace lirra {

class H263RateControl {
 public:
  struct Settings {
    int64_t targetBits = 0;  // For each frame; 0 for none.
    int quality = 0;
    int maxQuantizer = H263::kMaxQuantizer;
    bool ownKeyFrameQuantizer = true;  // Else key pictures start from that of the inter pictures.
    int macroblocks = 0;
  };

  // From 31 for quality 0 to 1 for quality 100.
  static int QuantizerForQuality(int quality);

  void BeginFrame(const Settings& settings) { settings_ = settings; }
  // Whether the stream is so far over its target that this frame must go; it is then credited.
  bool DropFrame();

  void BeginPicture(bool intra);
  int Quantizer() const { return quantizer_; }
  // Moves toward the row's quantizer as far as one macroblock can, and returns the change.
  int StepQuantizer();
  // For a macroblock that turned out not to be coded, and so cannot carry the change.
  void TakeBack(int change) { quantizer_ -= change; }
  void CountMacroblock();
  void EndRow(int64_t bitsWritten);
  void EndPicture(int64_t bitsWritten);

 private:
  bool HasTarget() const { return settings_.targetBits != 0; }
  int Limited(int quantizer) const { return std::clamp(quantizer, 1, settings_.maxQuantizer); }
  int CorrectedQuantizer(double bitsOverPlan) const;

  Settings settings_;
  int64_t balance_ = 0;
  int64_t pictureTarget_ = 0;
  bool intra_ = false;
  bool afterInter_ = false;
  bool firstKeyPicture_ = true;
  int quantizer_ = 0;
  int rowQuantizer_ = 0;
  int keyQuantizer_ = 0;
  int interQuantizer_ = 0;
  int counted_ = 0;
  int64_t quantizerSum_ = 0;
};

}  // namespace lirra
