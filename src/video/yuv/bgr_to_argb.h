// Shows the 24-bit images of cameras and of screen video.
#pragma once

#include "video/yuv/frame_converter.h"
#include "video/yuv/rgb_to_yuv.h"

namespace lirra {

// Writes opaque pixels, where source and target overlap from their top left corners.
void ConvertBgrToArgb(const ConvertSource& source, const ConvertTarget& target);

}  // namespace lirra
