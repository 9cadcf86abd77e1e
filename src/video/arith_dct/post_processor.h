// Makes a picture for display in which block edges are smoothed and, at the higher levels, the ringing inside
// busy blocks is damped. It works on a copy: later frames are predicted from the unfiltered picture.
#pragma once

#include "video/yuv/frame_buffer.h"

namespace lirra::ArithDct {

enum class PostProcessLevel { Off, SimpleDeblock, StrongDeblock, Dering, RepeatedDering };

// Both planes have the same size.
void PostProcessPlane(const Plane& decoded, const Plane& shown, bool luma, PostProcessLevel level,
                      int quantizer);

}  // namespace lirra::ArithDct
