// Whose pictures a video object shows.
#pragma once

namespace lirra {

class DisplayObject;
class SecurityContext;

// That of the source of the stream that is attached to it; null without one.
const SecurityContext* StreamContextOf(DisplayObject& video);

}  // namespace lirra
