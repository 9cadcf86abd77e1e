// A stream of audio and video, from a server or from a file that is being downloaded.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

class ScriptObject;

class NetStream {
 public:
  // Null unless the object is a stream's.
  static NetStream* Of(ScriptObject* object);

  void OnProgressiveData(std::span<const uint8_t> bytes, int64_t expectedTotal);
  void OnProgressiveEnd(int64_t expectedTotal);
};

}  // namespace lirra
