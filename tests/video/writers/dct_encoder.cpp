#include "video/writers/dct_encoder.h"

#include <map>
#include <tuple>

#include "video/writers/dct_tables.h"

namespace lirra::dct {

Bytes Encoder::Encode(const Planes& source, const FrameOptions& frame) {
  frame_ = frame;
  if (frame.key) previous_ = source;
  BoolWriter first, second;
  RawWriter raw;
  PutHeader(first);
  if (frame.key) modes_ = {};
  if (!frame.key) modes_.PutUpdates(first, dice_);
  tokens_.PutUpdates(first, dice_, frame.key);

  motions_.clear();
  std::vector<Block> predictions, coefficients;
  for (size_t block = 0; block < source[0].samples.size() / 256 * 6; ++block) {
    if (block % 6 == 0) motions_.push_back(frame.key ? Motion() : ChooseMotion());
    const Place place = PlaceOf(block);
    Block residual = predictions.emplace_back(PredictBlock(block));
    for (int i = 0; i < 64; ++i)
      residual[i] = source[place.plane].At(place.left + i % 8, place.top + i / 8) - residual[i];
    coefficients.push_back(ForwardTransform(residual, frame.quantizer));
    if (dice_.OneIn(10)) coefficients.back()[dice_.Below(64)] += 1;
  }

  const std::vector<CodedBlock> coded = PredictDcs(coefficients);
  const bool separate = stream_.secondPartition || stream_.profile == 0;
  for (size_t block = 0; block < coded.size(); ++block) {
    if (block % 6 == 0 && !frame.key) modes_.Put(first, motions_[block / 6]);
    const int reach = stream_.huffman ? tokens_.PutHuffman(raw, dice_, std::span(coded).subspan(block))
                                      : tokens_.PutBools(separate ? second : first, dice_, coded[block]);
    const Block residual =
        InverseTransform(coefficients[block], reach + (stream_.version >= 7), frame.quantizer);
    const Place place = PlaceOf(block);
    for (int i = 0; i < 64; ++i)
      previous_[place.plane].Set(place.left + i % 8, place.top + i / 8, predictions[block][i] + residual[i]);
  }
  if (frame.key || frame.refreshGolden) golden_ = previous_;
  smoothedQuantizer_ = frame.key ? frame.quantizer : (frame.quantizer + 3 * smoothedQuantizer_ + 2) >> 2;
  return Assemble(first.Data(), stream_.huffman ? raw.Data() : second.Data());
}

Planes Encoder::Shown(int level) const {
  Planes shown;
  for (int plane = 0; plane < 3; ++plane)
    shown[plane] = PostProcess(previous_[plane], plane == 0, level, smoothedQuantizer_);
  return shown;
}

Encoder::Place Encoder::PlaceOf(size_t block) const {
  const int part = static_cast<int>(block % 6), macroblock = static_cast<int>(block / 6);
  const int column = macroblock % Columns(), row = macroblock / Columns();
  if (part >= 4) return {part - 3, 8 * column, 8 * row};
  return {0, 16 * column + 8 * (part % 2), 16 * row + 8 * (part / 2)};
}

// ---- Headers ----

void Encoder::PutHeader(BoolWriter& out) {
  if (frame_.key) {
    for (int copy = 0; copy < 2; ++copy) {
      out.Literal(previous_[0].height / 16, 8);
      out.Literal(Columns(), 8);
    }
    out.Literal(dice_.Below(4), 2);
    if (stream_.profile != 0) PutFilters(out);
  } else {
    out.Put(frame_.refreshGolden);
    if (stream_.profile != 0) {
      filters_.loopFilter = out.Put(!dice_.OneIn(2));
      if (filters_.loopFilter) out.Put(dice_.OneIn(2));
      if (stream_.version >= 8 && out.Put(dice_.OneIn(2))) PutFilters(out);
    }
  }
  out.Put(stream_.huffman);
}

void Encoder::PutFilters(BoolWriter& out) {
  if (out.Put(!dice_.OneIn(2))) {
    const int threshold = dice_.OneIn(4) ? 0 : dice_.Below(32);
    out.Literal(threshold, 5);
    filters_.interpolation = Interpolation::Automatic;
    filters_.varianceThreshold = stream_.version < 8 ? threshold << 5 : threshold;
    out.Literal(filters_.longestVector = dice_.Rolls() ? dice_.Below(8) : 0, 3);
  } else {
    filters_.interpolation = out.Put(dice_.OneIn(2)) ? Interpolation::Bicubic : Interpolation::Bilinear;
  }
  if (stream_.version >= 8) out.Literal(filters_.bicubicSet = dice_.Below(16), 4);
}

Bytes Encoder::Assemble(const Bytes& first, const Bytes& second) const {
  const bool separate = stream_.secondPartition || stream_.profile == 0;
  RawWriter head;
  head.Literal(!frame_.key, 1);
  head.Literal(frame_.quantizer, 6);
  head.Literal(stream_.secondPartition, 1);
  if (frame_.key) head.Literal(stream_.version << 3 | stream_.profile << 1, 8);
  if (separate) head.Literal(static_cast<int>(head.Data().size() + 2 + first.size()), 16);
  Bytes frame = head.Data();
  frame.insert(frame.end(), first.begin(), first.end());
  if (separate) frame.insert(frame.end(), second.begin(), second.end());
  return frame;
}

Bytes WithAlpha(const Bytes& color, const Bytes& alpha) {
  RawWriter offset;
  offset.Literal(static_cast<int>(color.size()), 24);
  Bytes data = offset.Data();
  data.insert(data.end(), color.begin(), color.end());
  data.insert(data.end(), alpha.begin(), alpha.end());
  return data;
}

// ---- Motion ----

// For the macroblock that comes next.
Encoder::Candidates Encoder::FindCandidates(int reference) const {
  const int next = static_cast<int>(motions_.size());
  Candidates found;
  for (int position = 0; position < 12 && found.context != 0; ++position) {
    const int row = next / Columns() + kNeighbors[position][0],
              column = next % Columns() + kNeighbors[position][1];
    if (row < 0 || column < 0 || column >= Columns()) continue;
    const Motion& neighbor = motions_[row * Columns() + column];
    const Vector vector = neighbor.vectors[3];
    if (ReferenceOf(neighbor.mode) != reference || vector == Vector() || vector == found.nearest) continue;
    if (found.context == 1) {
      found = {vector, {}, position < 2 ? vector : Vector(), 2};
    } else {
      found.near = vector;
      found.context = 0;
    }
  }
  return found;
}

Vector Encoder::ChooseVector(int mode, const Candidates& candidates) {
  if (mode == kNearest || mode == kGoldenNearest) return candidates.nearest;
  if (mode == kNear || mode == kGoldenNear) return candidates.near;
  if (mode != kCoded && mode != kGoldenCoded) return {};
  if (!dice_.Rolls()) return frame_.motion;
  // The longest leave the picture and its border far behind.
  const int reach = dice_.OneIn(8) ? 255 : dice_.OneIn(2) ? 40 : 7;
  return {candidates.base.x + dice_.Below(2 * reach + 1) - reach,
          candidates.base.y + dice_.Below(2 * reach + 1) - reach};
}

Motion Encoder::ChooseMotion() {
  Candidates candidates = FindCandidates(1);
  Motion motion;
  motion.context = candidates.context;
  motion.mode = dice_.Rolls() ? dice_.Below(10) : candidates.nearest == frame_.motion ? kNearest : kCoded;
  if (ReferenceOf(motion.mode) == 2) candidates = FindCandidates(2);
  motion.base = candidates.base;
  motion.vectors.fill(ChooseVector(motion.mode, candidates));
  if (motion.mode != kFour) return motion;

  Vector sum;
  for (int block = 0; block < 4; ++block) {
    motion.blockModes[block] = std::array{kStill, kCoded, kNearest, kNear}[dice_.Below(4)];
    motion.vectors[block] = ChooseVector(motion.blockModes[block], candidates);
    sum = {sum.x + motion.vectors[block].x, sum.y + motion.vectors[block].y};
  }
  const auto mean = [](int total) { return (total + (total < 0 ? 1 : 2)) >> 2; };
  motion.vectors[4] = motion.vectors[5] = {mean(sum.x), mean(sum.y)};
  return motion;
}

Block Encoder::PredictBlock(size_t block) const {
  const Motion& motion = motions_[block / 6];
  const Place place = PlaceOf(block);
  if (motion.mode == kIntra) {
    Block gray;
    gray.fill(128);
    return gray;
  }
  const Planes& reference = ReferenceOf(motion.mode) == 1 ? previous_ : golden_;
  return Predict(reference[place.plane], place.left, place.top, motion.vectors[block % 6], place.plane == 0,
                 filters_, frame_.quantizer);
}

std::vector<CodedBlock> Encoder::PredictDcs(const std::vector<Block>& coefficients) const {
  struct Neighbor {
    int reference = -1;
    int dc = 0;
    bool sentDc = false;
  };
  std::map<std::tuple<int, int, int>, Neighbor> done;
  int lastDcs[3][3] = {{0, 0, 0}, {128, 0, 0}, {128, 0, 0}};
  std::vector<CodedBlock> coded;
  for (size_t block = 0; block < coefficients.size(); ++block) {
    const Place place = PlaceOf(block);
    const int reference = ReferenceOf(motions_[block / 6].mode), dc = coefficients[block][0];
    const Neighbor left = done[{place.plane, place.left - 8, place.top}],
                   above = done[{place.plane, place.left, place.top - 8}];
    int prediction = std::exchange(lastDcs[place.plane][reference], dc);
    if (left.reference == reference) prediction = left.dc;
    if (above.reference == reference)
      prediction = left.reference == reference ? (left.dc + above.dc) / 2 : above.dc;

    coded.push_back({std::min(place.plane, 1), left.sentDc + above.sentDc, coefficients[block]});
    coded.back().coefficients[0] -= prediction;
    done[{place.plane, place.left, place.top}] = {reference, dc, dc != prediction};
  }
  return coded;
}

}  // namespace lirra::dct
