// The active fills give the same answers whether they lie in an array or, once very many, in a tree.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/raster/scan/active_fills.h"

namespace lirra {
namespace {

struct Answers {
  std::vector<uint64_t> values;
  std::vector<RasterFill*> fills;
  bool operator==(const Answers&) const = default;
};

enum class Clips { None, One, Nested };

// Fills of few layers, so that many share one, with covers, translucent and varying ones, and some behind
// clips: one, or several of which some lie behind others and one is a fill that shows itself; and crossings
// that switch them on and off by every rule.
class Crossings {
 public:
  explicit Crossings(int count, Clips clips) : fills_(count) {
    std::mt19937 random(count);
    for (int i = 0; i < count; ++i) {
      FillPassState& pass = fills_[i].pass;
      pass.index = i;
      pass.layer = 1 + random() % (count / 3);
      pass.wideColor =
          Widen(Premultiply(random() % 256, random() % 256, random() % 256, 40 + random() % 200));
      pass.fingerprint = random() | uint64_t{random()} << 32;
      pass.opaque = random() % 40 == 0;
      pass.covers = pass.opaque;
      pass.plain = random() % 30 != 0;
    }
    const auto clipBy = [this](int fill, int clip) {
      fills_[fill].pass.clip = &fills_[clip];
      fills_[fill].pass.covers = fills_[fill].pass.plain = false;
    };
    if (clips == Clips::One) {
      fills_[0].SetKind(FillKind::Clip);
      fills_[0].pass.opaque = fills_[0].pass.covers = fills_[0].pass.plain = false;
      for (int i = 1; i < count; i += 7) clipBy(i, 0);
    } else if (clips == Clips::Nested) {
      // Clips 0 to 5: 1 and 2 behind 0, 3 behind 2, 4 behind 3, 5 on its own; fill 6 clips others too.
      constexpr int kOuter[] = {-1, 0, 0, 2, 3, -1};
      for (int i = 0; i < 6; ++i) {
        fills_[i].SetKind(FillKind::Clip);
        fills_[i].pass.opaque = fills_[i].pass.covers = fills_[i].pass.plain = false;
        if (kOuter[i] >= 0) clipBy(i, kOuter[i]);
      }
      for (int i = 7; i < count; ++i) {
        if (i % 3 != 0) clipBy(i, static_cast<int>(random() % 7));
      }
    }
    for (int i = 0; i < 6 * count; ++i) {
      const int which = static_cast<int>(random() % count);
      const auto rule = static_cast<EdgeRule>(random() % 3);
      const bool twoSided = rule == EdgeRule::TwoSided;
      const int other = (which + 1) % count;
      edges_.push_back({&fills_[which], twoSided ? &fills_[other] : nullptr, static_cast<uint32_t>(which),
                        twoSided ? static_cast<uint32_t>(other) : 0, 0, rule,
                        static_cast<int8_t>(random() % 2 ? 1 : -1)});
    }
  }

  Answers Run(int depth, int deepFrom) {
    ActiveFills fills(depth, deepFrom);
    fills.AllowFills(static_cast<uint32_t>(fills_.size()));
    Answers answers;
    for (int pass = 0; pass < 2; ++pass) {
      for (const ActiveEdge& edge : edges_) {
        answers.values.push_back(fills.Cross(edge));
        answers.values.push_back(fills.TakeVisibleChange());
        answers.values.push_back(fills.StackKey());
        answers.values.push_back(fills.FoldPlainColors() ? fills.FlatColor() : 1);
        WidePixel color = 1;
        answers.values.push_back(fills.CompositePlainColors(color) ? color : 1);
        answers.values.push_back(fills.Collect(answers.fills));
        answers.fills.push_back(nullptr);
      }
      fills.Clear();
    }
    return answers;
  }

 private:
  std::vector<RasterFill> fills_;
  std::vector<ActiveEdge> edges_;
};

TEST(ActiveFills, ATreeOfManyFillsAnswersAsTheArrayDoes) {
  for (const Clips clips : {Clips::None, Clips::One, Clips::Nested}) {
    for (const int depth : {12, 24, 255}) {
      Crossings crossings(900, clips);
      const Answers inArray = crossings.Run(depth, 1 << 30);
      for (const int deepFrom : {1, 40}) {
        EXPECT_TRUE(crossings.Run(depth, deepFrom) == inArray)
            << static_cast<int>(clips) << " " << depth << " " << deepFrom;
      }
    }
  }
}

}  // namespace
}  // namespace lirra
