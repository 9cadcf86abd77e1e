// Smooths the block edges of a picture that is about to be shown, with the edge operation of ITU-T H.263
// Annex J. References stay unfiltered. The edges of one direction never touch one another's pixels, so a
// second thread takes half of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "video/yuv/frame_buffer.h"

namespace lirra::H263PostFilter {

// One quantizer for each macroblock; 0 leaves its edges alone.
void Apply(const Yuv::FrameBuffer& picture, std::span<const uint8_t> quantizers);

enum class Edge { Horizontal, Vertical };

// Eight positions along an edge, from the first pixel after it; in the plain and the best form.
void FilterEightPlain(uint8_t* pixels, ptrdiff_t stride, Edge edge, int strength);
void FilterEight(uint8_t* pixels, ptrdiff_t stride, Edge edge, int strength);

}  // namespace lirra::H263PostFilter
