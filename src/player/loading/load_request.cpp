#include "player/loading/load_request.h"

#include "builtins/clip_load_request.h"

namespace lirra {

LoadRequest::LoadRequest() = default;
LoadRequest::~LoadRequest() = default;

}  // namespace lirra
