// A video and a bitmap that a script has attached are each one rectangle with a bitmap fill.
#pragma once

#include "foundation/geometry/matrix.h"

namespace lirra {

class DisplayObject;
struct RenderNodes;
struct RenderState;

namespace PictureBuilder {

// Brings the image of an embedded video to the frame that its timeline asks for.
void DecodeWantedFrame(DisplayObject& video);
void BuildVideo(DisplayObject& video, const RenderState& state, RenderNodes& nodes);

// Whether the matrix, from twips to sub-pixels, gives each pixel of a bitmap one pixel of the target.
bool IsOneToOne(const Matrix& toDevice, int factor);
// The matrix, moved to whole pixels if the attached bitmap's snapping mode asks for that.
Matrix SnapAttachedBitmap(const DisplayObject& bitmap, Matrix toDevice, int factor);
void BuildAttachedBitmap(DisplayObject& bitmap, const RenderState& state, RenderNodes& nodes);

}  // namespace PictureBuilder
}  // namespace lirra
