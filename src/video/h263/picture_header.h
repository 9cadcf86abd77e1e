// The picture layer, which is this codec's own. The macroblocks follow it at once, in raster order.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/bytes/bit_reader.h"
#include "video/h263/bit_writer.h"

namespace lirra {

// A disposable picture is never the reference of another, so a sender may drop it.
enum class H263PictureType : uint8_t { Intra, Inter, DisposableInter };

struct H263PictureHeader {
  static std::optional<H263PictureHeader> Read(BitReader& bits);
  void Write(H263::BitWriter& bits) const;

  int version = 1;  // Chooses the escape form of coefficients.
  int temporalReference = 0;
  int width = 0;
  int height = 0;
  H263PictureType type = H263PictureType::Intra;
  bool deblocking = false;
  int quantizer = 0;
};

}  // namespace lirra
