// Reads a button's definition: the characters that it shows in each state, and the actions of its
// transitions and keys. Nothing beyond the defining tag is read; a record that is cut short ends its list.
// The readers keep their bytes alive, so scripts may run between two records.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bitmap/filters/filter_list.h"
#include "foundation/geometry/matrix.h"
#include "player/movie/movie_stream.h"
#include "render/display_object.h"
#include "render/raster/blend_mode.h"
#include "render/raster/color_transform.h"

namespace lirra {

// In the order of their bits in an action record.
enum class ButtonTransition : uint8_t {
  RollOver,
  RollOut,
  Press,
  Release,
  DragOut,
  DragOver,
  ReleaseOutside,
  MenuDragOver,
  MenuDragOut,
};

struct ButtonRecord {
  bool ShowsIn(ButtonState state) const;

  bool up = false;
  bool over = false;
  bool down = false;
  bool hitArea = false;
  std::shared_ptr<CharacterRecord> character;  // Null when the id names none.
  int layer = 0;
  Matrix matrix;
  ColorTransform colorTransform;
  std::optional<FilterList> filters;
  std::optional<BlendMode> blendMode;
};

struct ButtonAction {
  static constexpr int kKeyShift = 9;

  bool RunsOn(ButtonTransition transition) const { return (conditions >> static_cast<int>(transition) & 1) != 0; }
  bool RunsOnKey(int32_t keyCode) const { return keyCode != 0 && conditions >> kKeyShift == keyCode; }

  uint16_t conditions;
  BufferRef code;
};

class ButtonRecords {
 public:
  // Takes a character of type Button.
  explicit ButtonRecords(std::shared_ptr<CharacterRecord> button);

  std::optional<ButtonRecord> Next();
  static std::vector<ButtonAction> Actions(std::shared_ptr<CharacterRecord> button);

 private:
  bool IsFirstForm() const;
  ColorTransform ReadColors();
  BufferRef Rest() const;

  std::shared_ptr<CharacterRecord> button_;
  MovieStream stream_;
  MovieStream colors_;  // The first form keeps its color transforms in a tag of their own.
  uint16_t actionsOffset_ = 0;
};

}  // namespace lirra
