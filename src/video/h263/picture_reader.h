// Decodes the macroblocks of one picture.
#pragma once

#include <span>

#include "video/h263/code_tables.h"
#include "video/h263/h263_error.h"
#include "video/h263/int_dct8x8.h"
#include "video/h263/motion.h"
#include "video/h263/picture_header.h"

namespace lirra::H263 {

class PictureReader {
 public:
  PictureReader(BitReader bits, const H263PictureHeader& header, const FrameBuffer& reference,
                const FrameBuffer& target);

  // Stores the quantizer of each macroblock that is coded. After an error the target is worthless.
  H263Error Read(std::span<uint8_t> quantizers);

 private:
  // False for one that is not coded.
  bool ReadMacroblock(int row, int column);
  std::optional<int> ReadMcbpc();
  void ReadVectors(int row, int column, bool four);
  void ReadIntraBlock(bool coded, uint8_t* pixels, ptrdiff_t stride);
  void ReadCoefficients(IntDct8x8::Block& block, int position);
  CoefficientEvent ReadEvent();
  // 0 for bits that are no code.
  int ReadCode(const CodeTable& table);
  bool Ok() const { return bits_.Ok() && error_ == H263Error::None; }

  const CodeTables& codes_ = CodeTables::Get();
  BitReader bits_;
  const H263PictureHeader& header_;
  const FrameBuffer& reference_;
  const FrameBuffer& target_;
  const int rows_;
  const int columns_;
  MotionField motion_;
  int quantizer_;
  H263Error error_ = H263Error::None;
};

}  // namespace lirra::H263
