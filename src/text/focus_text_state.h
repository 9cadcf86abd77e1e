// A snapshot of the text field that has the focus, taken while a timeline runs the tags of a frame. When
// those tags replace the field by another instance of itself, the new one carries on where the user was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/weak_display_object.h"

namespace lirra {

class CharacterRecord;
class DisplayObject;
class Player;

struct FocusTextState {
  void Capture(Player& player);
  void Clear() { *this = {}; }
  // Whether the object has taken the place of the one that had the focus.
  bool Names(const DisplayObject& candidate) const;

  WeakDisplayObject object;
  std::shared_ptr<CharacterRecord> character;
  int depth = 0;
  std::string variablePath;
  int anchor = 0;
  int caret = 0;
  int scrollLine = 0;
  int32_t hscroll = 0;
  bool mouseSelecting = false;
};

}  // namespace lirra
