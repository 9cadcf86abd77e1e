#include "player/loading/load_request.h"

#include "builtins/clips/clip_load_request.h"

namespace lirra {

LoadRequest::LoadRequest() = default;
LoadRequest::~LoadRequest() = default;

}  // namespace lirra
