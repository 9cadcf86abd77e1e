// Operations that are declared and called, but not built yet.

#include "video/video_origin.h"

namespace lirra {

const SecurityContext* StreamContextOf(DisplayObject&) { return nullptr; }

}  // namespace lirra
