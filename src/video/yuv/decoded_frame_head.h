// A decoded 4:2:0 picture as the DCT codecs publish it. It is a view of the decoder's own planes, good until
// that decoder is next called, and the planes cover at least width x height.
#pragma once

#include <cstdint>

namespace lirra {

struct DecodedFrameHead {
  int width = 0;
  int height = 0;
  const uint8_t* y = nullptr;  // Null while there is no picture.
  const uint8_t* u = nullptr;
  const uint8_t* v = nullptr;
  const uint8_t* alpha = nullptr;
  int lumaStride = 0;
  int chromaStride = 0;
  int alphaStride = 0;
  // Set for the arithmetic-coded codec, whose pictures always take the fast color formula.
  bool fastColors = false;
};

}  // namespace lirra
