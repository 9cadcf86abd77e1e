// The characters of a button's hit area are never placed. To measure or test them, each is made into a display
// object that belongs to no list and lasts until the next one is asked for.
#pragma once

#include "player/input/button_records.h"

namespace lirra {

class HitAreaParts {
 public:
  // Takes an object of type Button.
  explicit HitAreaParts(DisplayObject& button) : button_(button), records_(button.character) {}
  ~HitAreaParts() { DropPart(); }
  HitAreaParts(const HitAreaParts&) = delete;
  HitAreaParts& operator=(const HitAreaParts&) = delete;

  // Null after the last.
  DisplayObject* Next();

 private:
  void DropPart();

  DisplayObject& button_;
  ButtonRecords records_;
  DisplayObject* part_ = nullptr;
};

}  // namespace lirra
