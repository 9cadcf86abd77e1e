// The methods with which scripts ask a clip where it is, what it touches and how much of it has arrived.
#pragma once

#include <cstdint>

namespace lirra {

class DisplayObject;
class Timeline;
struct NativeCall;

namespace ClipMeasures {

enum class Direction { ToGlobal, ToLocal };

void ConvertPoint(NativeCall& call, DisplayObject& clip, Direction direction);
bool HitTest(NativeCall& call, DisplayObject& clip);
void GetBounds(NativeCall& call, DisplayObject& clip, bool withoutStrokes);

// A sprite counts its own tags. The total is -1 while it is unknown.
int64_t BytesLoaded(const Timeline& clip);
int64_t BytesTotal(const Timeline& clip);

}  // namespace ClipMeasures
}  // namespace lirra
