#include "text/glyphs/glyph_cache.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

TEST(GlyphCache, EvictsTheLeastRecentlyUsedToStayWithinItsBudget) {
  GlyphCache<int, 1> cache(3500);
  for (const uint32_t key : {1, 2, 3}) cache.Insert({key}, std::make_shared<int>(key), 1000);
  const auto held = cache.Find({1});
  cache.Insert({4}, std::make_shared<int>(4), 1000);
  EXPECT_FALSE(cache.Find({2}));
  EXPECT_TRUE(cache.Find({1}) && cache.Find({3}) && cache.Find({4}));

  cache.Insert({5}, std::make_shared<int>(5), 3501);
  EXPECT_FALSE(cache.Find({5}));
  EXPECT_EQ(cache.Count(), 3u);

  cache.Insert({6}, std::make_shared<int>(6), 3500);
  EXPECT_TRUE(cache.Find({6}));
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(*held, 1);
}

}  // namespace
}  // namespace lirra
