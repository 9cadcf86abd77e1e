// Looks at the stage of a test player: at its pixels, and at the objects of its root movie.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/test_player.h"

namespace lirra {

struct ExpectedPixel {
  int x;
  int y;
  uint32_t rgb;
};

// The tolerance holds for each channel.
testing::AssertionResult Shows(TestPlayer& player, const std::vector<ExpectedPixel>& pixels,
                               int tolerance = 0);
// Whether what the window shows now is what drawing everything anew gives.
testing::AssertionResult EqualsFullRepaint(TestPlayer& player, int tolerance = 0);

// Throws if the root movie has nothing at the depth.
DisplayObject& ObjectAtDepth(Player& player, int depth);
// Both must be without a partner.
void LinkMask(DisplayObject& object, DisplayObject& mask);

}  // namespace lirra
