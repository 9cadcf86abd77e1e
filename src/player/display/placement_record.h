// A request to place or move a character instance. Place tags, button states and the clip operations of
// scripts fill one in; the display carries it out. It lives on the stack, where the collector sees it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/geometry/matrix.h"
#include "foundation/values/script_value.h"
#include "player/actions/clip_actions.h"
#include "player/movie/movie_buffer.h"
#include "render/raster/blend_mode.h"
#include "render/raster/color_transform.h"

namespace lirra {

class CharacterRecord;
class FilterList;
class ScriptObject;
class SecurityContext;

// A move changes only what is present; a placement takes the defaults for what is not.
struct PlacementRecord {
  std::shared_ptr<CharacterRecord> character;
  int depth = 0;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<uint16_t> ratio;
  std::optional<BlendMode> blendMode;
  std::optional<bool> cacheAsBitmap;
  const FilterList* filters = nullptr;  // Copied.

  // The rest is for placements only.
  ScriptValue name;
  uint16_t clipDepth = 0;
  BufferRef clipActions;
  int clipActionsVersion = 0;
  SecurityContext* clipActionsContext = nullptr;  // Null for the new clip's own.
  ScriptObject* initObject = nullptr;             // Its members are copied onto a new sprite.
  // For a loaded clip: the character's movie is to be the timeline or, with this, to lend its data to a copy.
  bool duplicate = false;
  bool dynamic = false;  // Placed by a script or by the player, not by a tag.
  bool scriptOwnsTransform = false;
  bool lockRoot = false;

  // For a clip that duplicates or replaces another.
  void InheritClipActions(const ClipActions& source) {
    clipActions = source.Data();
    clipActionsVersion = source.Version();
    clipActionsContext = source.Context();
  }
};

}  // namespace lirra
