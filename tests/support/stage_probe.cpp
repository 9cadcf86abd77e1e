#include "support/stage_probe.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "bitmap/cached_surface.h"
#include "player/display/display.h"
#include "player/movie/movie.h"

namespace lirra {
namespace {

bool ChannelsAreNear(uint32_t a, uint32_t b, int tolerance) {
  for (const int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

std::string DescribeMismatch(int x, int y, uint32_t actual, uint32_t expected) {
  std::ostringstream text;
  text << "\n(" << x << ", " << y << ") is " << std::hex << (actual & 0xFFFFFF) << ", not "
       << (expected & 0xFFFFFF);
  return text.str();
}

void RebuildAllCaches(DisplayObject& object) {
  if (CachedSurface* cache = object.Ext().cachedSurface.get()) cache->rebuildRequested = true;
  object.Invalidate();
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling())
    RebuildAllCaches(*child);
}

}  // namespace

testing::AssertionResult Shows(TestPlayer& player, const std::vector<ExpectedPixel>& pixels, int tolerance) {
  const Picture picture = player.Capture();
  std::string mismatches;
  for (const auto& [x, y, rgb] : pixels) {
    if (!ChannelsAreNear(picture.At(x, y), rgb, tolerance))
      mismatches += DescribeMismatch(x, y, picture.At(x, y), rgb);
  }
  return mismatches.empty() ? testing::AssertionSuccess() : testing::AssertionFailure() << mismatches;
}

testing::AssertionResult EqualsFullRepaint(TestPlayer& player, int tolerance) {
  const Picture shown = player.Capture();
  RebuildAllCaches(*player.display->root);
  player.DropBackBuffer();
  const Picture full = player.Capture();
  for (int y = 0; y < full.height; ++y) {
    for (int x = 0; x < full.width; ++x) {
      if (!ChannelsAreNear(shown.At(x, y), full.At(x, y), tolerance))
        return testing::AssertionFailure() << DescribeMismatch(x, y, shown.At(x, y), full.At(x, y));
    }
  }
  return testing::AssertionSuccess();
}

DisplayObject& ObjectAtDepth(Player& player, int depth) {
  DisplayObject* object = player.rootMovie->displayObject->ChildAtDepth(depth);
  if (!object) throw std::runtime_error("nothing at depth " + std::to_string(depth));
  return *object;
}

void LinkMask(DisplayObject& object, DisplayObject& mask) {
  object.SetMask(&mask);
  mask.SetMask(&object);
  mask.flags.isMask = true;
  object.Invalidate();
  mask.Invalidate();
}

}  // namespace lirra
