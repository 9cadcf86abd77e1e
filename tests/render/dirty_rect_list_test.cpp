#include "render/dirty_rect_list.h"

#include <gmock/gmock.h>

#include <vector>

namespace lirra {
namespace {

using testing::ElementsAre;

std::vector<Rect> RectsOf(const DirtyRectList& list) { return {list.begin(), list.end()}; }

TEST(DirtyRectList, MergesWhatOverlapsEnoughAndTheCheapestPairWhenFull) {
  DirtyRectList list;
  for (const Rect& rect : {Rect{0, 10, 0, 10}, Rect{100, 110, 0, 10}, Rect{102, 112, 0, 10}}) list.Add(rect);
  EXPECT_THAT(RectsOf(list), ElementsAre(Rect{0, 10, 0, 10}, Rect{100, 112, 0, 10}));
  list.Add({0, 10, 500, 510});
  list.Add({0, 10, 20, 30});
  EXPECT_THAT(RectsOf(list), ElementsAre(Rect{0, 10, 0, 30}, Rect{100, 112, 0, 10}, Rect{0, 10, 500, 510}));
}

TEST(DirtyRectList, StaysWithinItsCapacityWhenAreasExceed32Bits) {
  DirtyRectList list;
  for (int i = 0; i < 8; ++i) list.Add({i * 200000, i * 200000 + 10, i * 200000, i * 200000 + 10});
  EXPECT_EQ(list.Count(), 3);
}

TEST(DirtyRectList, NormalizingGivesTheSharedRowsToTheCheaperSide) {
  DirtyRectList list;
  list.Append({0, 100, 0, 20});
  list.Append({90, 110, 10, 100});
  list.Normalize();
  EXPECT_THAT(RectsOf(list), ElementsAre(Rect{0, 110, 0, 20}, Rect{90, 110, 20, 100}));
}

}  // namespace
}  // namespace lirra
