// Button characters: what each state shows and what each change of state runs.
#pragma once

#include <optional>
#include <vector>

#include "movie_builder/filter.h"
#include "movie_builder/writer.h"

namespace lirra::build {

class Button {
 public:
  // States, to be combined with |.
  static constexpr uint8_t kUp = 0x1, kOver = 0x2, kDown = 0x4, kHitArea = 0x8, kAllStates = 0xF;

  // Conditions, to be combined with |.
  static constexpr uint16_t kRollOver = 0x001, kRollOut = 0x002, kPress = 0x004, kRelease = 0x008;
  static constexpr uint16_t kDragOut = 0x010, kDragOver = 0x020, kReleaseOutside = 0x040;
  static constexpr uint16_t kMenuDragOver = 0x080, kMenuDragOut = 0x100;
  static constexpr uint16_t Key(uint8_t code) { return code << 9; }

  struct Look {
    Matrix matrix;
    ColorTransform colorTransform;
    std::vector<Filter> filters;
    std::optional<uint8_t> blendMode;
  };

  // The first form, TagCode::Button, has one script, which runs on release, and no color transforms.
  explicit Button(TagCode tag = TagCode::Button34) : tag_(tag) {}

  // Each character lies above those added before it.
  Button& Show(uint8_t states, Id character, Look look);
  Button& Show(uint8_t states, Id character) { return Show(states, character, Look()); }
  Button& On(uint16_t conditions, Code code);
  Button& TrackAsMenu();

  TagCode Tag() const { return tag_; }
  void Write(Writer& out) const;

 private:
  struct Record {
    uint8_t states;
    Id character;
    Look look;
  };
  struct Handler {
    uint16_t conditions;
    Code code;
  };

  Writer Records() const;

  TagCode tag_;
  bool tracksAsMenu_ = false;
  std::vector<Record> records_;
  std::vector<Handler> handlers_;
};

}  // namespace lirra::build
