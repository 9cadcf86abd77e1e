// A player for movies that may ask for anything. It reads no file and reaches no host, and it ends an endless
// script after a few looks at the clock.
#pragma once

#include <cstdint>
#include <span>

#include "support/test_player.h"

namespace lirra {

class IsolatedPlayer : public TestPlayer {
 public:
  IsolatedPlayer();

  // Loads the file in two pieces, plays it, seeks backward, decodes its first bitmaps, draws it, and
  // clicks and types in it.
  void Exercise(std::span<const uint8_t> file);

  int64_t ScriptClockMs() override;

 private:
  void ExerciseInput();

  int64_t scriptClockMs_ = 0;
};

}  // namespace lirra
