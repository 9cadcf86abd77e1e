// Motion compensation: a block of a reference picture, moved by a fraction of a pixel.
#pragma once

#include <cstdint>

#include "video/arith_dct/frame_header.h"
#include "video/arith_dct/macroblock.h"
#include "video/arith_dct/routines.h"
#include "video/yuv/frame_buffer.h"

namespace lirra::ArithDct {

// `target` has the stride of the reference. Any vector is safe.
void PredictBlock(const FrameHeader& header, const Plane& reference, const BlockPlace& place,
                  MotionVector vector, uint8_t* target);

}  // namespace lirra::ArithDct
