// The decoder of the arithmetic-coded DCT codec: one compressed frame in, one 4:2:0 picture out. A frame is
// predicted from the one before it or from the golden frame, a key frame or any other that the stream chose
// to keep. Beyond its header a frame cannot be wrong: whatever its bytes are, they decode to some picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "foundation/memory.h"
#include "video/arith_dct/coefficient_model.h"
#include "video/arith_dct/frame_header.h"
#include "video/arith_dct/macroblock_reader.h"
#include "video/arith_dct/post_process_budget.h"
#include "video/yuv/decoded_frame_head.h"
#include "video/yuv/frame_buffer.h"

namespace lirra {

class ArithDctDecoder : public Pooled {
 public:
  struct Size {
    int width;
    int height;
  };

  ArithDctDecoder();

  // 1 to 5 fix the level of post-processing at 0 to 4; anything else leaves it to the time that frames take.
  void SetPostProcessing(int setting) { budget_.SetSetting(setting); }
  // The other decoder's luma becomes this one's alpha, and it stops reconstructing chroma. It must outlive
  // the link, which null ends.
  void LinkAlpha(ArithDctDecoder* alpha);

  // The coded size, in whole macroblocks. A key frame of a new size ends the present picture.
  std::optional<Size> ParseHeader(std::span<const uint8_t> frame);
  // False when the header is refused, the frame was cut short, or the picture is smaller than `shown` or
  // that is empty. A frame cut short leaves the reference pictures as they were; its changes to the
  // probabilities stay, and the pictures that follow may be wrong until the next key frame.
  bool Decode(std::span<const uint8_t> frame, Size shown);
  // Without alpha while the linked decoder has no picture that covers this one.
  DecodedFrameHead Picture() const;

 private:
  std::optional<ArithDct::Partitions> BeginFrame(std::span<const uint8_t> frame);
  bool Resize();
  // False when the frame ran out before its last macroblock.
  bool DecodePicture(ArithDct::Partitions& partitions);
  template <typename TokenReader>
  bool DecodeMacroblocks(ArithDct::BoolDecoder& modes, TokenReader&& tokens);
  void PrefetchReference(int row, int column) const;
  void Predict(const Yuv::BlockPlace& place, ArithDct::Reference reference, Yuv::MotionVector vector);
  const Yuv::FrameBuffer& PostProcess();
  Size CodedSize() const;

  ArithDct::FrameHeader header_;
  ArithDct::CoefficientModel coefficients_;
  ArithDct::MacroblockReader macroblocks_;
  ArithDct::PostProcessBudget budget_;
  Yuv::FrameBuffer current_, previous_, golden_, filtered_;
  bool lumaOnly_ = false;
  bool hasKeyFrame_ = false;  // Of the present size.
  int smoothedQuantizer_ = 0;
  DecodedFrameHead picture_;
  const ArithDctDecoder* alpha_ = nullptr;
};

}  // namespace lirra
