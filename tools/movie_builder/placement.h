// The options of a place tag, with the scripts that answer the events of the placed clip.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "movie_builder/filter.h"
#include "movie_builder/writer.h"

namespace lirra::build {

struct ClipAction {
  // Events, to be combined with |. Those above kDragOver need content version 6.
  static constexpr uint32_t kLoad = 0x1, kEnterFrame = 0x2, kUnload = 0x4;
  static constexpr uint32_t kMouseMove = 0x8, kMouseDown = 0x10, kMouseUp = 0x20;
  static constexpr uint32_t kKeyDown = 0x40, kKeyUp = 0x80, kData = 0x100, kInitialize = 0x200;
  static constexpr uint32_t kPress = 0x400, kRelease = 0x800, kReleaseOutside = 0x1000;
  static constexpr uint32_t kRollOver = 0x2000, kRollOut = 0x4000, kDragOver = 0x8000, kDragOut = 0x10000;
  static constexpr uint32_t kKeyPress = 0x20000, kConstruct = 0x40000;

  uint32_t events;
  Code code;
  uint8_t key = 0;  // of kKeyPress
};

struct Placement {
  // The oldest tag, from Place26 on, that holds these options.
  TagCode Tag() const;
  void Write(Writer& out, int depth, std::optional<Id> character, bool moves) const;

  std::optional<std::string> name;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<uint16_t> ratio;
  std::optional<uint16_t> clipDepth;
  std::vector<Filter> filters;
  std::optional<uint8_t> blendMode;
  std::optional<bool> cacheAsBitmap;
  std::vector<ClipAction> actions;
};

}  // namespace lirra::build
