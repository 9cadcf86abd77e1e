#include "player/loading/load_state.h"

#include "player/loading/inflater.h"
#include "player/loading/mp3_stream_wrapper.h"

namespace lirra {

LoadState::LoadState() = default;
LoadState::~LoadState() = default;

void LoadState::ClearData() {
  flags = {};
  soundTarget = nullptr;
  requester = nullptr;
  expectedTotal = bytesReceived = 0;
  failed = finished = ended = loadEventFired = isBuiltIn = attributesRead = false;
  contentKind = ContentKind::Pending;
  staging.Reset();
  sniffedLength = 0;
  collected.Reset();
  headerBytes.Reset();
  inflater.reset();
  mp3Stream.reset();
}

}  // namespace lirra
