// Codes the macroblocks of one picture, and reconstructs each exactly as a decoder will.
#pragma once

#include "video/h263/int_dct8x8.h"
#include "video/h263/motion_search.h"
#include "video/h263/rate_control.h"

namespace lirra::H263 {

class PictureWriter {
 public:
  // An intra picture has no reference.
  PictureWriter(BitWriter& bits, H263RateControl& rate, const FrameBuffer& input,
                const FrameBuffer* reference, const FrameBuffer& reconstruction);

  // In raster order.
  void WriteMacroblock(int row, int column, const MacroblockChoice& choice);

 private:
  // Leaves the levels in raster order, and tells whether the block has any to send.
  bool CodeBlock(const BlockPlace& place, IntDct8x8::Block& levels, bool intra);
  void WriteMacroblockHeader(MacroblockType type, int pattern, int quantizerChange);
  void WriteVectors(int row, int column, bool four);
  void WriteCoefficients(const IntDct8x8::Block& levels, int firstPosition);
  void WriteCoefficient(CoefficientEvent event);

  const CodeTables& codes_ = CodeTables::Get();
  BitWriter& bits_;
  H263RateControl& rate_;
  const FrameBuffer& input_;
  const FrameBuffer* reference_;
  const FrameBuffer& reconstruction_;
  MotionField motion_;
};

}  // namespace lirra::H263
