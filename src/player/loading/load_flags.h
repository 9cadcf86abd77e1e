// What a load is for. The flags travel from the request through its stream to the movie that consumes it.
#pragma once

#include <cstdint>

namespace lirra {

// How the requester's variables are sent, if at all.
enum class SendMethod : uint8_t { None, Get, Post };

struct LoadFlags {
  SendMethod method = SendMethod::None;
  bool policyFile = false;    // Always loaded, never opened in a browser.
  bool loadTarget = false;    // The target text names a clip rather than a window.
  bool data = false;          // Text for a clip or a data object; needs a cross-domain decision.
  bool libraryMovie = false;  // An import source or a sound: a movie outside the levels.
  bool remoteCall = false;
  bool debugSymbols = false;
  bool streamSound = false;
  bool sound = false;  // For the Sound object that is the target.
  bool raw = false;    // Unparsed bytes for the add-on download.
  bool videoFile = false;
  bool noCacheWrite = false;

  bool operator==(const LoadFlags&) const = default;
  bool IsSoundLoad() const { return sound || streamSound; }
};

}  // namespace lirra
