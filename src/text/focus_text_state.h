// A snapshot of the text field that has the focus, taken while a timeline runs the tags of a frame.
#pragma once

namespace lirra {

class Player;

class FocusTextState {
 public:
  void Capture(Player& player);
  void Clear();
};

}  // namespace lirra
