#include "video/arith_dct/macroblock_reader.h"

namespace lirra::ArithDct {
namespace {

constexpr int kMargin = 2;
constexpr size_t kAdjoining = 2;
constexpr struct {
  int row;
  int column;
} kSearchOrder[] = {{-1, 0},  {0, -1},  {-1, -1}, {-1, 1}, {-2, 0},  {0, -2},
                    {-1, -2}, {-2, -1}, {-2, 1},  {-1, 2}, {-2, -2}, {-2, 2}};

template <size_t kCount>
void UpdateEach(BoolDecoder& bools, std::array<Probability, kCount>& probabilities,
                const std::array<Probability, kCount>& unchanged) {
  for (size_t i = 0; i < kCount; ++i) bools.Update(probabilities[i], unchanged[i]);
}

// Halves round away from zero.
int16_t QuarterOf(int sum) { return static_cast<int16_t>((sum + (sum < 0 ? 1 : 2)) >> 2); }

}  // namespace

void MacroblockReader::Reset(int rows, int columns) {
  modes_.Reset();
  components_ = {{
      {162, 128, {225, 146, 172, 147, 214, 39, 156}, {247, 210, 135, 68, 138, 220, 239, 246}},
      {164, 128, {204, 170, 119, 235, 140, 230, 228}, {244, 184, 201, 44, 173, 221, 239, 253}},
  }};
  stride_ = columns + 2 * kMargin;
  neighbors_.assign((rows + kMargin) * stride_, {});
}

void MacroblockReader::UpdateModels(BoolDecoder& bools) {
  static constexpr ComponentModel kUnchanged[2] = {
      {237, 246, {253, 253, 254, 254, 254, 254, 254}, {254, 254, 254, 254, 254, 250, 250, 252}},
      {231, 243, {245, 253, 254, 254, 254, 254, 254}, {254, 254, 254, 254, 254, 251, 251, 254}},
  };
  modes_.Update(bools);
  for (const int axis : {0, 1}) {
    bools.Update(components_[axis].isShort, kUnchanged[axis].isShort);
    bools.Update(components_[axis].positive, kUnchanged[axis].positive);
  }
  for (const int axis : {0, 1}) UpdateEach(bools, components_[axis].shortTree, kUnchanged[axis].shortTree);
  for (const int axis : {0, 1}) UpdateEach(bools, components_[axis].longBits, kUnchanged[axis].longBits);
  lastMode_ = MacroblockMode::InterNoMv;
}

Macroblock MacroblockReader::Read(BoolDecoder& bools, int row, int column) {
  Neighbor* here = &neighbors_[(row + kMargin) * stride_ + column + kMargin];
  Candidates candidates = FindCandidates(here, Reference::Previous);
  lastMode_ = modes_.Read(bools, candidates.Context(), lastMode_);

  Macroblock macroblock{.reference = ReferenceOf(lastMode_)};
  if (macroblock.reference == Reference::Golden) candidates = FindCandidates(here, Reference::Golden);
  if (lastMode_ == MacroblockMode::InterFourMv) {
    ReadFourVectors(bools, candidates, macroblock);
  } else {
    macroblock.vectors.fill(ReadVector(bools, lastMode_, candidates));
  }
  *here = {macroblock.reference, macroblock.vectors[kLumaBlocks - 1]};
  return macroblock;
}

int MacroblockReader::Candidates::Context() const {
  return nearest == MotionVector() ? 1 : near == MotionVector() ? 2 : 0;
}

MacroblockReader::Candidates MacroblockReader::FindCandidates(const Neighbor* here,
                                                              Reference reference) const {
  Candidates found;
  for (size_t i = 0; i < std::size(kSearchOrder); ++i) {
    const auto [neighborReference, vector] = here[kSearchOrder[i].row * stride_ + kSearchOrder[i].column];
    if (neighborReference != reference || vector == MotionVector() || vector == found.nearest) continue;
    if (found.nearest != MotionVector()) {
      found.near = vector;
      break;
    }
    found.nearest = vector;
    if (i < kAdjoining) found.base = vector;
  }
  return found;
}

MotionVector MacroblockReader::ReadVector(BoolDecoder& bools, MacroblockMode mode,
                                          const Candidates& candidates) const {
  using enum MacroblockMode;
  switch (mode) {
    case InterDeltaMv:
    case GoldenDeltaMv:
      return {ReadComponent(bools, components_[0], candidates.base.x),
              ReadComponent(bools, components_[1], candidates.base.y)};
    case InterNearestMv:
    case GoldenNearestMv: return candidates.nearest;
    case InterNearMv:
    case GoldenNearMv: return candidates.near;
    default: return {};
  }
}

void MacroblockReader::ReadFourVectors(BoolDecoder& bools, const Candidates& candidates,
                                       Macroblock& macroblock) const {
  using enum MacroblockMode;
  static constexpr MacroblockMode kBlockModes[] = {InterNoMv, InterDeltaMv, InterNearestMv, InterNearMv};
  MacroblockMode modes[kLumaBlocks];
  for (MacroblockMode& mode : modes) mode = kBlockModes[bools.Literal(2)];

  int sumX = 0;
  int sumY = 0;
  for (int block = 0; block < kLumaBlocks; ++block) {
    const MotionVector vector = macroblock.vectors[block] = ReadVector(bools, modes[block], candidates);
    sumX += vector.x;
    sumY += vector.y;
  }
  macroblock.vectors[kLumaBlocks] = macroblock.vectors[kLumaBlocks + 1] = {QuarterOf(sumX), QuarterOf(sumY)};
}

int MacroblockReader::ReadMagnitude(BoolDecoder& bools, const ComponentModel& model) {
  if (!bools.Bool(model.isShort)) {
    const auto& tree = model.shortTree;
    if (!bools.Bool(tree[0])) return bools.Bool(tree[1]) ? 2 + bools.Bool(tree[3]) : bools.Bool(tree[2]);
    return bools.Bool(tree[4]) ? 6 + bools.Bool(tree[6]) : 4 + bools.Bool(tree[5]);
  }
  int magnitude = 0;
  for (const int bit : {0, 1, 2, 7, 6, 5, 4}) magnitude |= bools.Bool(model.longBits[bit]) << bit;
  // A long magnitude is at least 8, so below 16 that bit goes without saying.
  return magnitude < 16 || bools.Bool(model.longBits[3]) ? magnitude + 8 : magnitude;
}

int16_t MacroblockReader::ReadComponent(BoolDecoder& bools, const ComponentModel& model, int base) {
  const int magnitude = ReadMagnitude(bools, model);
  return static_cast<int16_t>(magnitude != 0 && bools.Bool(model.positive) ? base - magnitude
                                                                           : base + magnitude);
}

}  // namespace lirra::ArithDct
