#include "video/arith_dct/mode_model.h"

#include <algorithm>

namespace lirra::ArithDct {
namespace {

constexpr std::array<ModeWeights, kVectorContexts> kDefaultWeights = {{
    {{69, 1, 1, 44, 6, 1, 0, 1, 0, 0}, {42, 2, 7, 42, 22, 3, 2, 5, 1, 0}},
    {{229, 1, 0, 0, 0, 1, 0, 0, 1, 0}, {8, 1, 8, 0, 0, 2, 1, 0, 1, 0}},
    {{122, 1, 1, 46, 0, 1, 0, 0, 1, 0}, {35, 1, 6, 34, 0, 2, 1, 1, 1, 0}},
}};

// Typical statistics, of which a frame may pick one for each context.
constexpr ModeWeights kStoredWeights[kVectorContexts][16] = {
    {
        {{9, 32, 7, 9, 1, 14, 3, 14, 3, 0}, {15, 25, 19, 21, 12, 12, 18, 23, 10, 4}},
        {{48, 1, 11, 29, 7, 1, 0, 1, 1, 0}, {39, 2, 27, 44, 27, 4, 3, 6, 2, 0}},
        {{21, 1, 4, 32, 6, 2, 1, 1, 12, 0}, {32, 2, 10, 43, 23, 3, 19, 6, 21, 7}},
        {{69, 0, 0, 10, 3, 0, 0, 0, 2, 0}, {83, 0, 2, 29, 12, 1, 3, 3, 2, 0}},
        {{11, 1, 18, 43, 13, 0, 0, 3, 1, 0}, {20, 4, 36, 48, 35, 2, 5, 12, 2, 0}},
        {{70, 0, 2, 37, 8, 0, 0, 0, 0, 0}, {44, 1, 10, 46, 26, 2, 2, 2, 1, 0}},
        {{8, 0, 8, 74, 22, 0, 0, 0, 1, 0}, {15, 1, 21, 53, 42, 1, 2, 3, 2, 0}},
        {{141, 0, 1, 11, 1, 0, 0, 0, 0, 0}, {42, 0, 4, 24, 11, 1, 1, 2, 0, 0}},
        {{8, 4, 24, 21, 9, 0, 1, 11, 0, 0}, {19, 10, 45, 37, 29, 3, 7, 25, 2, 1}},
        {{46, 0, 2, 54, 10, 0, 0, 0, 0, 0}, {42, 1, 10, 51, 30, 2, 2, 1, 1, 0}},
        {{28, 0, 3, 75, 14, 0, 0, 0, 1, 0}, {32, 0, 10, 51, 33, 1, 2, 1, 2, 0}},
        {{100, 0, 3, 21, 5, 0, 0, 1, 0, 0}, {46, 1, 9, 37, 20, 1, 2, 2, 1, 0}},
        {{27, 0, 9, 53, 12, 0, 0, 1, 0, 0}, {29, 1, 25, 51, 34, 1, 3, 5, 2, 0}},
        {{80, 0, 1, 69, 5, 0, 0, 0, 0, 0}, {38, 0, 4, 33, 16, 1, 1, 0, 1, 0}},
        {{16, 0, 2, 104, 15, 0, 0, 0, 1, 0}, {20, 0, 8, 49, 33, 1, 1, 1, 1, 0}},
        {{194, 0, 1, 1, 1, 0, 0, 0, 0, 0}, {16, 0, 1, 9, 3, 0, 1, 1, 0, 0}},
    },
    {
        {{41, 1, 1, 0, 0, 0, 1, 0, 98, 4}, {22, 0, 31, 0, 0, 1, 7, 1, 25, 10}},
        {{123, 6, 1, 0, 0, 5, 1, 0, 12, 0}, {37, 4, 27, 0, 0, 8, 7, 1, 10, 2}},
        {{26, 14, 0, 0, 0, 55, 1, 0, 5, 1}, {14, 12, 24, 0, 0, 17, 9, 36, 7, 3}},
        {{209, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 0, 27, 0, 0, 1, 1, 1, 0, 0}},
        {{2, 4, 0, 0, 0, 0, 2, 1, 2, 0}, {5, 5, 121, 0, 0, 3, 4, 4, 2, 1}},
        {{175, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 1, 48, 0, 0, 2, 1, 2, 1, 0}},
        {{83, 2, 0, 0, 0, 1, 0, 0, 0, 0}, {5, 3, 102, 0, 0, 3, 2, 1, 0, 0}},
        {{233, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {6, 0, 8, 0, 0, 1, 1, 0, 1, 0}},
        {{34, 112, 1, 0, 0, 6, 1, 0, 2, 0}, {16, 21, 28, 0, 0, 8, 7, 3, 5, 2}},
        {{159, 2, 0, 0, 0, 3, 0, 0, 4, 0}, {35, 2, 25, 0, 0, 6, 5, 1, 4, 1}},
        {{75, 5, 2, 0, 0, 3, 2, 1, 7, 0}, {39, 7, 48, 0, 0, 11, 16, 4, 10, 2}},
        {{212, 0, 0, 0, 0, 1, 0, 0, 2, 0}, {21, 1, 9, 0, 0, 2, 2, 0, 2, 0}},
        {{4, 0, 0, 0, 0, 0, 0, 0, 2, 0}, {2, 0, 172, 0, 0, 1, 2, 0, 0, 0}},
        {{187, 1, 0, 0, 0, 3, 0, 0, 4, 0}, {22, 1, 17, 0, 0, 6, 4, 1, 4, 1}},
        {{133, 1, 1, 0, 0, 0, 0, 0, 1, 0}, {6, 2, 70, 0, 0, 2, 4, 3, 1, 0}},
        {{251, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
    },
    {
        {{2, 2, 0, 0, 0, 11, 1, 0, 3, 0}, {3, 3, 2, 2, 0, 4, 4, 2, 2, 4}},
        {{49, 3, 7, 42, 0, 2, 1, 1, 2, 0}, {46, 4, 31, 41, 0, 6, 7, 4, 4, 1}},
        {{26, 1, 2, 67, 0, 1, 0, 0, 31, 1}, {25, 1, 10, 39, 0, 1, 14, 2, 26, 6}},
        {{103, 1, 2, 33, 0, 1, 0, 0, 1, 0}, {46, 2, 10, 42, 0, 4, 3, 1, 3, 0}},
        {{14, 9, 14, 22, 0, 2, 4, 6, 1, 0}, {31, 13, 54, 29, 0, 6, 18, 13, 5, 1}},
        {{85, 0, 1, 69, 0, 0, 0, 0, 2, 0}, {39, 0, 9, 40, 0, 1, 3, 1, 3, 0}},
        {{31, 0, 3, 130, 0, 0, 0, 0, 3, 0}, {28, 0, 14, 34, 0, 1, 3, 1, 3, 1}},
        {{171, 0, 1, 25, 0, 0, 0, 0, 0, 0}, {25, 0, 5, 21, 0, 1, 1, 0, 0, 0}},
        {{17, 68, 6, 13, 0, 6, 3, 4, 1, 0}, {21, 29, 15, 22, 0, 12, 14, 10, 7, 3}},
        {{51, 0, 2, 91, 0, 0, 0, 0, 2, 0}, {39, 1, 12, 44, 0, 2, 3, 1, 3, 1}},
        {{81, 0, 2, 106, 0, 0, 0, 0, 1, 0}, {25, 0, 9, 26, 0, 1, 1, 1, 1, 0}},
        {{140, 0, 1, 24, 0, 1, 0, 0, 1, 0}, {37, 1, 8, 33, 0, 2, 2, 1, 2, 0}},
        {{14, 1, 11, 90, 0, 0, 1, 2, 1, 0}, {23, 3, 53, 31, 0, 3, 5, 6, 2, 0}},
        {{123, 0, 1, 57, 0, 0, 0, 0, 0, 0}, {29, 0, 7, 30, 0, 1, 1, 1, 1, 0}},
        {{13, 0, 4, 175, 0, 0, 0, 0, 1, 0}, {14, 0, 20, 20, 0, 1, 1, 1, 1, 0}},
        {{202, 0, 1, 2, 0, 0, 0, 0, 0, 0}, {23, 0, 3, 9, 0, 1, 1, 1, 0, 0}},
    },
};

int ReadWeightChangeSize(BoolDecoder& bools) {
  if (!bools.Bool(171)) return bools.Bool(83) ? 4 : 8;
  if (bools.Bool(199)) return 4 * bools.Literal(7);
  if (bools.Bool(140)) return 12;
  if (bools.Bool(125)) return 16;
  return bools.Bool(104) ? 20 : 24;
}

void ChangeWeight(BoolDecoder& bools, uint8_t& weight) {
  if (!bools.Bool(205)) return;
  const int sign = bools.EvenBool() ? -1 : 1;
  weight = static_cast<uint8_t>(std::clamp(weight + sign * ReadWeightChangeSize(bools), 0, 255));
}

}  // namespace

void ModeModel::Reset() { weights_ = kDefaultWeights; }

void ModeModel::Update(BoolDecoder& bools) {
  for (int context = 0; context < kVectorContexts; ++context) {
    ModeWeights& weights = weights_[context];
    if (bools.Bool(174)) weights = kStoredWeights[context][bools.Literal(4)];
    if (bools.Bool(254)) {
      for (int mode = 0; mode < kModes; ++mode) {
        ChangeWeight(bools, weights.repeat[mode]);
        ChangeWeight(bools, weights.fresh[mode]);
      }
    }
    for (int last = 0; last < kModes; ++last) trees_[context][last] = DeriveTree(weights, last);
  }
}

ModeModel::Tree ModeModel::DeriveTree(const ModeWeights& weights, int last) {
  using enum MacroblockMode;
  // The tree is entered only for a mode other than the last.
  const auto of = [&](MacroblockMode mode) {
    const int index = static_cast<int>(mode);
    return index == last ? 0 : 100 * weights.fresh[index];
  };
  const auto split = [](int zero, int one) {
    return static_cast<Probability>(zero * 255 / (zero + one + 1) + 1);
  };
  const int own = of(InterNoMv) + of(InterDeltaMv);
  const int borrowed = of(InterNearestMv) + of(InterNearMv);
  const int intraOrFour = of(Intra) + of(InterFourMv);
  const int goldenOwn = of(GoldenNoMv) + of(GoldenDeltaMv);
  const int goldenBorrowed = of(GoldenNearestMv) + of(GoldenNearMv);
  const int repeats = weights.repeat[last];
  return {
      .changes = static_cast<Probability>(255 - repeats * 255 / (weights.fresh[last] + repeats + 1)),
      .plainInter = split(own + borrowed, intraOrFour + goldenOwn + goldenBorrowed),
      .own = split(own, borrowed),
      .notGolden = split(intraOrFour, goldenOwn + goldenBorrowed),
      .noVector = split(of(InterNoMv), of(InterDeltaMv)),
      .nearest = split(of(InterNearestMv), of(InterNearMv)),
      .intra = split(of(Intra), of(InterFourMv)),
      .goldenOwn = split(goldenOwn, goldenBorrowed),
      .goldenNoVector = split(of(GoldenNoMv), of(GoldenDeltaMv)),
      .goldenNearest = split(of(GoldenNearestMv), of(GoldenNearMv)),
  };
}

MacroblockMode ModeModel::Read(BoolDecoder& bools, int context, MacroblockMode last) const {
  using enum MacroblockMode;
  const Tree& tree = trees_[context][static_cast<int>(last)];
  if (bools.Bool(tree.changes)) return last;
  if (!bools.Bool(tree.plainInter)) {
    if (!bools.Bool(tree.own)) return bools.Bool(tree.noVector) ? InterDeltaMv : InterNoMv;
    return bools.Bool(tree.nearest) ? InterNearMv : InterNearestMv;
  }
  if (!bools.Bool(tree.notGolden)) return bools.Bool(tree.intra) ? InterFourMv : Intra;
  if (!bools.Bool(tree.goldenOwn)) return bools.Bool(tree.goldenNoVector) ? GoldenDeltaMv : GoldenNoMv;
  return bools.Bool(tree.goldenNearest) ? GoldenNearMv : GoldenNearestMv;
}

}  // namespace lirra::ArithDct
