#include "foundation/hash_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lirra {
namespace {

TEST(HashTable, DoublesWhenHalfFullAndWalksBucketByBucket) {
  HashTable<int, int> table;
  for (int key : {3, 18, 1, 33, 2, 40}) table.Set(key, -key);
  const auto keys = [&] {
    std::vector<int> order;
    table.ForEach([&](int key, int) { order.push_back(key); });
    return order;
  };
  EXPECT_EQ(keys(), (std::vector{1, 2, 33, 18, 3, 40}));
  table.Set(0, 0);
  EXPECT_EQ(table.BucketCount(), 30);
  EXPECT_EQ(keys(), (std::vector{0, 1, 2, 3, 33, 40, 18}));
  EXPECT_TRUE(table.Remove(3));
  EXPECT_FALSE(table.Remove(3));
  EXPECT_EQ(*table.Find(33), -33);
}

TEST(HashTable, ReleasesValuesOnReplacementAndDestruction) {
  const auto value = std::make_shared<int>();
  for (bool caseSensitive : {false, true}) {
    StringHashTable<std::shared_ptr<int>> table(15, {.caseSensitive = caseSensitive});
    table.Set("Name", value);
    table.Set("NAME", value);
    EXPECT_EQ(value.use_count(), caseSensitive ? 3 : 2);
    EXPECT_EQ(table.Contains("name"), !caseSensitive);
  }
  EXPECT_EQ(value.use_count(), 1);
}

}  // namespace
}  // namespace lirra
