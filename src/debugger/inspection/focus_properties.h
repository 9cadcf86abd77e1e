// The one clip whose properties the debugger shows. Each is sent when the clip is chosen, and again whenever
// it has changed by the next frame.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/values/rooted_value.h"
#include "player/targets/clip_property.h"

namespace lirra {

class DebuggerClient;
class Timeline;

class FocusProperties {
 public:
  explicit FocusProperties(DebuggerClient& client) : client_(client) {}

  // 0 for none.
  void SetObject(int32_t id);
  void SendChanges();
  // An index that names no property is ignored.
  void Set(uint32_t index, ScriptValue value);

 private:
  Timeline* Clip() const;

  DebuggerClient& client_;
  int32_t id_ = 0;
  std::array<RootedValue, kClipPropertyNames.size()> sent_;
};

}  // namespace lirra
