#include "video/arith_dct/frame_writer.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <stdexcept>

#include "video/arith_dct/writer_tables.h"

namespace lirra::ArithDctWriter {
namespace {

using namespace Tables;

constexpr int kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
constexpr int kNeighbours[12][2] = {{-1, 0},  {0, -1},  {-1, -1}, {-1, 1}, {-2, 0},  {0, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1},  {-1, 2}, {-2, -2}, {-2, 2}};
constexpr int kRefClass[10] = {1, 0, 1, 1, 1, 2, 2, 1, 2, 2};
constexpr int kDcContextWeights[5][3][2] = {{{122, 133}, {133, 51}, {142, -16}},
                                            {{0, 1}, {0, 1}, {0, 1}},
                                            {{78, 171}, {169, 71}, {221, -30}},
                                            {{139, 117}, {214, 44}, {246, -3}},
                                            {{168, 79}, {210, 38}, {203, 17}}};
// Token 5 to 10: lowest value, extra bits and their chances.
struct Category {
  int base;
  int bits;
  int probabilities[11];
};
constexpr Category kCategories[6] = {{5, 1, {159}},
                                     {7, 2, {165, 145}},
                                     {11, 3, {173, 148, 140}},
                                     {19, 4, {176, 155, 140, 135}},
                                     {35, 5, {180, 157, 141, 134, 130}},
                                     {67, 11, {254, 254, 243, 230, 196, 177, 153, 140, 133, 130, 129}}};
constexpr int kEndOfBlock = 11;

int BoolBand(int position) {
  if (position <= 1) return 0;
  if (position <= 4) return 1;
  if (position <= 10) return 2;
  if (position <= 21) return 3;
  if (position <= 36) return 4;
  return 5;
}
int HuffmanBand(int position) { return std::min(BoolBand(position), 3); }

int TokenOf(int magnitude) {
  if (magnitude <= 4) return magnitude;
  for (int k = 5; k >= 0; --k)
    if (magnitude >= kCategories[k].base) return 5 + k;
  return 0;
}

int Clamp255(int v) { return std::clamp(v, 0, 255); }
int UpdateValue(int v) { return v ? 2 * v : 1; }

// (x * c) >> 16 with an arithmetic shift.
int64_t M(int64_t x, int64_t c) { return (x * c) >> 16; }

void Butterfly(const int64_t* x, int64_t* out) {
  constexpr int64_t C1 = 64277, C2 = 60547, C3 = 54491, C4 = 46341, C5 = 36410, C6 = 25080, C7 = 12785;
  const int64_t A = M(x[1], C1) + M(x[7], C7), B = M(x[1], C7) - M(x[7], C1);
  const int64_t C = M(x[3], C3) + M(x[5], C5), D = M(x[5], C3) - M(x[3], C5);
  const int64_t Ad = M(A - C, C4), Bd = M(B - D, C4), Cd = A + C, Dd = B + D;
  const int64_t E = M(x[0] + x[4], C4), F = M(x[0] - x[4], C4);
  const int64_t G = M(x[2], C2) + M(x[6], C6), H = M(x[2], C6) - M(x[6], C2);
  const int64_t Ed = E - G, Gd = E + G, Add = F + Ad, Bdd = Bd - H, Fd = F - Ad, Hd = Bd + H;
  const int64_t o[8] = {Gd + Cd, Add + Hd, Add - Hd, Ed + Dd, Ed - Dd, Fd + Bdd, Fd - Bdd, Gd - Cd};
  std::copy(o, o + 8, out);
}

// Coefficients by zig-zag index, how many of them the transform takes, the DC and AC factors.
std::array<int, 64> Residual(const Coefficients& coefficients, int count, int dcFactor, int acFactor) {
  std::array<int, 64> residual{};
  if (count <= 1) {
    const int v = static_cast<int16_t>((coefficients[0] * dcFactor + 15) >> 5);
    residual.fill(v);
    return residual;
  }
  const int used = count <= 10 ? 10 : 64;
  int64_t block[64] = {};
  for (int k = 0; k < used; ++k) block[kZigZag[k]] = int64_t{coefficients[k]} * (k ? acFactor : dcFactor);
  int16_t rows[64] = {};
  for (int r = 0; r < 8; ++r) {
    if (std::all_of(block + 8 * r, block + 8 * r + 8, [](int64_t v) { return v == 0; })) continue;
    int64_t out[8];
    Butterfly(block + 8 * r, out);
    for (int i = 0; i < 8; ++i) rows[8 * r + i] = static_cast<int16_t>(out[i]);
  }
  for (int c = 0; c < 8; ++c) {
    int64_t column[8];
    bool zero = true;
    for (int r = 0; r < 8; ++r) zero &= (column[r] = rows[8 * r + c]) == 0;
    if (zero) continue;
    int64_t out[8];
    Butterfly(column, out);
    for (int r = 0; r < 8; ++r) residual[8 * r + c] = static_cast<int16_t>((out[r] + 8) >> 4);
  }
  return residual;
}

}  // namespace

uint8_t Picture::At(int plane, int x, int y) const {
  const int w = PlaneWidth(plane), h = PlaneHeight(plane);
  return planes[plane][std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1)];
}

void BoolWriter::Put(bool bit, int probability) {
  const uint32_t split = 1 + (((range_ - 1) * static_cast<uint32_t>(probability)) >> 8);
  if (bit) {
    low_ += split;
    range_ -= split;
  } else {
    range_ = split;
  }
  int shift = 0;
  while ((range_ << shift) < 128) ++shift;
  range_ <<= shift;
  count_ += shift;
  if (count_ >= 0) {
    const int offset = shift - count_;
    if ((low_ << (offset - 1)) & 0x80000000u) {
      size_t at = bytes_.size();
      while (at > 0 && bytes_[at - 1] == 0xFF) bytes_[--at] = 0;
      ++bytes_[at - 1];
    }
    bytes_.push_back(static_cast<uint8_t>(low_ >> (24 - offset)));
    low_ <<= offset;
    shift = count_;
    low_ &= 0xFFFFFF;
    count_ -= 8;
  }
  low_ <<= shift;
}

void BoolWriter::PutLiteral(int value, int bits) {
  for (int b = bits - 1; b >= 0; --b) Put((value >> b) & 1, 128);
}

std::vector<uint8_t> BoolWriter::Finish() {
  for (int i = 0; i < 32; ++i) Put(false, 128);
  return std::move(bytes_);
}

void BitWriter::Put(uint32_t value, int bits) {
  for (int b = bits - 1; b >= 0; --b) {
    pending_ = pending_ << 1 | ((value >> b) & 1);
    if (++pendingBits_ == 8) {
      bytes_.push_back(static_cast<uint8_t>(pending_));
      pending_ = 0;
      pendingBits_ = 0;
    }
  }
}

std::vector<uint8_t> BitWriter::Finish() {
  if (pendingBits_) Put(0, 8 - pendingBits_);
  return std::move(bytes_);
}

std::vector<std::vector<bool>> HuffmanCodes(const std::vector<uint32_t>& weights) {
  const int n = static_cast<int>(weights.size());
  struct Item {
    uint32_t weight;
    int id;  // Leaf l as -1 - l, internal node k as k.
  };
  std::list<Item> list;
  const auto insert = [&list](Item item) {
    auto at = std::find_if(list.begin(), list.end(), [&](const Item& e) { return e.weight >= item.weight; });
    list.insert(at, item);
  };
  for (int l = 0; l < n; ++l) insert({std::max<uint32_t>(weights[l], 1), -1 - l});
  std::vector<std::array<int, 2>> nodes(std::max(n - 1, 0));
  int next = n - 2;
  while (list.size() > 1) {
    const Item a = list.front();
    list.pop_front();
    const Item b = list.front();
    list.pop_front();
    nodes[next] = {a.id, b.id};
    insert({a.weight + b.weight, next});
    --next;
  }
  std::vector<std::vector<bool>> codes(n);
  const auto walk = [&](auto&& self, int id, std::vector<bool>& path) -> void {
    if (id < 0) {
      codes[-1 - id] = path;
      return;
    }
    for (int branch = 0; branch < 2; ++branch) {
      path.push_back(branch);
      self(self, nodes[id][branch], path);
      path.pop_back();
    }
  };
  std::vector<bool> path;
  if (n > 1) walk(walk, 0, path);
  return codes;
}

struct Encoder::Model {
  int version = 0, profile = 0, filterMode = 0, variance = 0, maxVector = 0, bicubicSet = 16;
  bool loopFilter = false;
  int dc[2][11] = {};
  int ac[2][3][6][11] = {};  // plane, class, band, node
  int dcContext[2][3][5] = {};
  int zeroRun[2][14] = {};
  int bands[64] = {};
  int scan[64] = {};
  int count[64] = {};
  int modeWeights[3][10] = {}, repeatWeights[3][10] = {};
  int repeatProbability[3][10] = {}, tree[3][10][9] = {};
  int longForm[2] = {}, sign[2] = {}, shortTree[2][7] = {}, longBits[2][8] = {};
};

Encoder::Encoder() : model_(std::make_unique<Model>()) {}
Encoder::Encoder(const Encoder& other)
    : model_(std::make_unique<Model>(*other.model_)),
      previous_(other.previous_),
      golden_(other.golden_),
      current_(other.current_),
      sized_(other.sized_),
      stride_(other.stride_),
      modes_(other.modes_),
      vectors_(other.vectors_) {}
Encoder::~Encoder() = default;

void Encoder::RebuildScan() {
  Model& m = *model_;
  int at = 0;
  m.scan[at++] = 0;
  for (int band = 0; band < 16; ++band)
    for (int k = 1; k < 64; ++k)
      if (m.bands[k] == band) m.scan[at++] = k;
  if (at != 64) throw std::logic_error("scan");
  int largest = 0;
  for (int e = 0; e < 64; ++e) {
    largest = std::max(largest, m.scan[e]);
    m.count[e] = largest + (m.version == 7 || m.version == 8 ? 1 : 0);
  }
}

void Encoder::WriteModeModel(BoolWriter& out, const FramePlan& plan) {
  Model& m = *model_;
  for (int c = 0; c < 3; ++c) {
    const int row = plan.modeRows[c];
    out.Put(row >= 0, 174);
    if (row >= 0) {
      out.PutLiteral(row, 4);
      const uint8_t* stored = kStoredModeRows + (c * 16 + row) * 20;
      for (int k = 0; k < 10; ++k) m.repeatWeights[c][k] = stored[k], m.modeWeights[c][k] = stored[10 + k];
    }
    const std::vector<int>& deltas = plan.modeDeltas[c];
    out.Put(!deltas.empty(), 254);
    if (deltas.empty()) continue;
    for (int i = 0; i < 20; ++i) {
      const int delta = deltas[i], magnitude = std::abs(delta);
      out.Put(delta != 0, 205);
      if (delta) {
        out.Put(delta < 0, 128);
        if (magnitude == 8 || magnitude == 4) {
          out.Put(false, 171);
          out.Put(magnitude == 4, 83);
        } else {
          out.Put(true, 171);
          const bool literal = magnitude % 4 != 0 || magnitude > 24 || magnitude < 12;
          out.Put(literal, 199);
          if (literal) {
            out.PutLiteral(magnitude / 4, 7);
          } else {
            out.Put(magnitude == 12, 140);
            if (magnitude > 12) out.Put(magnitude == 16, 125);
            if (magnitude > 16) out.Put(magnitude == 20, 104);
          }
        }
      }
      int& weight = i % 2 == 0 ? m.repeatWeights[c][i / 2] : m.modeWeights[c][i / 2];
      weight = std::clamp(weight + delta, 0, 255);
    }
  }
  const auto update = [&](int index, int probability, int& target) {
    const auto found = plan.vectorUpdates.find(index);
    out.Put(found != plan.vectorUpdates.end(), probability);
    if (found == plan.vectorUpdates.end()) return;
    out.PutLiteral(found->second, 7);
    target = UpdateValue(found->second);
  };
  update(0, 237, m.longForm[0]);
  update(1, 246, m.sign[0]);
  update(17, 231, m.longForm[1]);
  update(18, 243, m.sign[1]);
  for (int v = 0; v < 2; ++v)
    for (int i = 0; i < 7; ++i) update(v * 17 + 2 + i, kShortTreeUpdate[v * 7 + i], m.shortTree[v][i]);
  for (int v = 0; v < 2; ++v)
    for (int i = 0; i < 8; ++i) update(v * 17 + 9 + i, kLongBitsUpdate[v * 8 + i], m.longBits[v][i]);
  // The probabilities of the mode tree, for each context and mode before.
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < 10; ++j) {
      uint32_t W[10], S = 0;
      for (int k = 0; k < 10; ++k) S += W[k] = k == j ? 0 : 100u * m.modeWeights[c][k];
      m.repeatProbability[c][j] = 255 - static_cast<int>(m.repeatWeights[c][j] * 255u /
                                                         (m.modeWeights[c][j] + m.repeatWeights[c][j] + 1u));
      uint32_t t[9];
      t[0] = (W[0] + W[2] + W[3] + W[4]) * 255 / (S + 1) + 1;
      t[1] = (W[0] + W[2]) * 255 / (W[0] + W[2] + W[3] + W[4] + 1) + 1;
      t[2] = (W[1] + W[7]) * 255 / (W[1] + W[5] + W[6] + W[7] + W[8] + W[9] + 1) + 1;
      t[3] = W[0] * 255 / (W[0] + W[2] + 1) + 1;
      t[4] = W[3] * 255 / (W[3] + W[4] + 1) + 1;
      t[5] = W[1] * 255 / (W[1] + W[7] + 1) + 1;
      t[6] = (W[5] + W[6]) * 255 / (W[5] + W[6] + W[8] + W[9] + 1) + 1;
      t[7] = W[5] * 255 / (W[5] + W[6] + 1) + 1;
      t[8] = W[8] * 255 / (W[8] + W[9] + 1) + 1;
      for (int i = 0; i < 9; ++i) m.tree[c][j][i] = static_cast<uint8_t>(t[i]);
    }
  }
}

void Encoder::WriteCoefficientModel(BoolWriter& out, const FramePlan& plan) {
  Model& m = *model_;
  if (plan.key) {
    std::copy(kDefaultBands, kDefaultBands + 64, m.bands);
    RebuildScan();
  }
  int carry[11];
  std::fill(carry, carry + 11, 128);
  for (int p = 0; p < 2; ++p) {
    for (int j = 0; j < 11; ++j) {
      const auto found = plan.dcUpdates.find(p * 11 + j);
      out.Put(found != plan.dcUpdates.end(), kDcUpdate[p * 11 + j]);
      if (found != plan.dcUpdates.end()) {
        out.PutLiteral(found->second, 7);
        m.dc[p][j] = carry[j] = UpdateValue(found->second);
      } else if (plan.key) {
        m.dc[p][j] = carry[j];
      }
    }
  }
  if (plan.key)
    for (int s = 0; s < 2; ++s)
      std::copy(kDefaultZeroRun + 14 * s, kDefaultZeroRun + 14 * s + 14, m.zeroRun[s]);
  out.Put(!plan.bandUpdates.empty(), 128);
  if (!plan.bandUpdates.empty()) {
    for (int k = 1; k < 64; ++k) {
      const auto found = plan.bandUpdates.find(k);
      out.Put(found != plan.bandUpdates.end(), kBandUpdate[k]);
      if (found != plan.bandUpdates.end()) {
        out.PutLiteral(found->second, 4);
        m.bands[k] = found->second;
      }
    }
    RebuildScan();
  }
  for (int s = 0; s < 2; ++s) {
    for (int j = 0; j < 14; ++j) {
      const auto found = plan.zeroRunUpdates.find(s * 14 + j);
      out.Put(found != plan.zeroRunUpdates.end(), kZeroRunUpdate[s * 14 + j]);
      if (found != plan.zeroRunUpdates.end()) {
        out.PutLiteral(found->second, 7);
        m.zeroRun[s][j] = UpdateValue(found->second);
      }
    }
  }
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < 2; ++p) {
      for (int b = 0; b < 6; ++b) {
        for (int j = 0; j < 11; ++j) {
          const int index = ((c * 2 + p) * 6 + b) * 11 + j;
          const auto found = plan.acUpdates.find(index);
          out.Put(found != plan.acUpdates.end(), kAcUpdate[index]);
          if (found != plan.acUpdates.end()) {
            out.PutLiteral(found->second, 7);
            m.ac[p][c][b][j] = carry[j] = UpdateValue(found->second);
          } else if (plan.key) {
            m.ac[p][c][b][j] = carry[j];
          }
        }
      }
    }
  }
  for (int p = 0; p < 2; ++p)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 5; ++k)
        m.dcContext[p][c][k] = std::clamp(
            ((m.dc[p][k] * kDcContextWeights[k][c][0] + 128) >> 8) + kDcContextWeights[k][c][1], 1, 255);
}

Encoder::Candidates Encoder::Search(int row, int column, int refClass) const {
  Candidates found;
  bool haveNearest = false, haveNear = false;
  for (int i = 0; i < 12 && !haveNear; ++i) {
    const int at = (row + 3 + kNeighbours[i][0]) * stride_ + column + 3 + kNeighbours[i][1];
    if (kRefClass[modes_[at]] != refClass || vectors_[at] == Vector{}) continue;
    if (!haveNearest) {
      found.nearest = vectors_[at];
      found.position = i;
      haveNearest = true;
    } else if (vectors_[at] != found.nearest) {
      found.near = vectors_[at];
      haveNear = true;
    }
  }
  found.context = !haveNearest ? 1 : haveNear ? 0 : 2;
  return found;
}

void Encoder::WriteVector(BoolWriter& out, Vector vector, const Candidates& candidates) {
  const Model& m = *model_;
  const Vector base = candidates.position <= 1 ? candidates.nearest : Vector{};
  const int components[2] = {vector.x - base.x, vector.y - base.y};
  for (int c = 0; c < 2; ++c) {
    const int d = components[c], v = std::abs(d);
    if (v > 255) throw std::invalid_argument("vector difference");
    out.Put(v >= 8, m.longForm[c]);
    if (v >= 8) {
      for (int bit : {0, 1, 2, 7, 6, 5, 4}) out.Put((v >> bit) & 1, m.longBits[c][bit]);
      if (v & 0xF0) out.Put((v >> 3) & 1, m.longBits[c][3]);
    } else {
      const int* s = m.shortTree[c];
      out.Put(v >= 4, s[0]);
      if (v < 4) {
        out.Put(v >= 2, s[1]);
        out.Put(v & 1, v >= 2 ? s[3] : s[2]);
      } else {
        out.Put(v >= 6, s[4]);
        out.Put(v & 1, v >= 6 ? s[6] : s[5]);
      }
    }
    if (v) out.Put(d < 0, m.sign[c]);
  }
}

namespace {

// A nonzero token's tree from the node of "one or more" on, its extra bits and its sign.
void WriteValue(BoolWriter& out, const int* q, int value) {
  const int magnitude = std::abs(value), token = TokenOf(magnitude);
  if (magnitude > 2114) throw std::invalid_argument("coefficient");
  out.Put(token > 1, q[2]);
  if (token > 1) {
    out.Put(token > 4, q[3]);
    if (token <= 4) {
      out.Put(token > 2, q[4]);
      if (token > 2) out.Put(token == 4, q[5]);
    } else {
      out.Put(token > 6, q[6]);
      if (token <= 6) {
        out.Put(token == 6, q[7]);
      } else {
        out.Put(token > 8, q[8]);
        out.Put(token == 8 || token == 10, token > 8 ? q[10] : q[9]);
      }
      const Category& category = kCategories[token - 5];
      for (int b = 0; b < category.bits; ++b)
        out.Put(((magnitude - category.base) >> (category.bits - 1 - b)) & 1, category.probabilities[b]);
    }
  }
  out.Put(value < 0, 128);
}

void WriteRun(BoolWriter& out, const int* z, int run) {
  out.Put(run >= 5, z[0]);
  if (run < 5) {
    out.Put(run >= 3, z[1]);
    out.Put(!(run & 1), run >= 3 ? z[3] : z[2]);
    return;
  }
  out.Put(run >= 9, z[4]);
  if (run < 9) {
    out.Put(run >= 7, z[5]);
    out.Put(!(run & 1), run >= 7 ? z[7] : z[6]);
    return;
  }
  for (int b = 0; b < 6; ++b) out.Put(((run - 9) >> b) & 1, z[8 + b]);
}

}  // namespace

void Encoder::WriteBoolTokens(BoolWriter& out, int plane, const Coefficients& coded, Entry& above,
                              Entry& left, int& end) {
  const Model& m = *model_;
  int q[11];
  const int n = above.flag + left.flag;
  for (int k = 0; k < 5; ++k) q[k] = m.dcContext[plane][n][k];
  for (int k = 5; k < 11; ++k) q[k] = m.dc[plane][k];
  out.Put(coded[0] != 0, q[0]);
  above.flag = left.flag = coded[0] != 0;
  if (coded[0]) WriteValue(out, q, coded[0]);
  int cls = coded[0] == 0 ? 0 : std::abs(coded[0]) == 1 ? 1 : 2;
  int last = 0;
  for (int s = 1; s < 64; ++s)
    if (coded[m.scan[s]]) last = s;
  int s = 1;
  while (s < 64) {
    const int* a = m.ac[plane][cls][BoolBand(s)];
    const bool readsFirst = s == 1 || cls != 0;
    if (s > last) {
      if (!readsFirst) throw std::logic_error("end of block after a run");
      out.Put(false, a[0]);
      out.Put(false, a[1]);
      end = s;
      return;
    }
    if (coded[m.scan[s]] == 0) {
      int run = 0;
      while (coded[m.scan[s + run]] == 0) ++run;
      out.Put(false, a[0]);
      out.Put(true, a[1]);
      WriteRun(out, m.zeroRun[s < 6 ? 0 : 1], run);
      s += run;
      cls = 0;
      continue;
    }
    if (readsFirst) out.Put(true, a[0]);
    WriteValue(out, a, coded[m.scan[s]]);
    cls = std::abs(coded[m.scan[s]]) == 1 ? 1 : 2;
    ++s;
  }
  end = 63;
}

void Encoder::Predict(const FramePlan& plan, const Picture& reference, int plane, int bx, int by,
                      Vector vector, int* out) const {
  const Model& m = *model_;
  const int shift = plane ? 3 : 2, mask = (1 << shift) - 1;
  const int ix = vector.x / (1 << shift), iy = vector.y / (1 << shift);
  int fx = vector.x & mask, fy = vector.y & mask;
  if (!plane) fx *= 2, fy *= 2;
  // The source around (ix, iy), loop-filtered across the block edges it straddles when asked.
  int work[12][12];
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) work[j][i] = reference.At(plane, bx + ix - 2 + i, by + iy - 2 + j);
  if (m.profile != 0 && m.loopFilter) {
    const int L = kLoopFilterLimit[plan.quantizer];
    const auto filter = [L](int& p2, int& p1, int& q0, int& q1) {
      const int v = (3 * (q0 - p1) + p2 - q1 + 4) >> 3, a = std::abs(v);
      int correction = a >= 2 * L ? 0 : a < L ? a : 2 * L - a;
      if (v < 0) correction = -correction;
      p1 = Clamp255(p1 + correction);
      q0 = Clamp255(q0 - correction);
    };
    if (ix % 8) {
      const int e = 2 + ((-ix) & 7);
      for (int j = 0; j < 12; ++j) filter(work[j][e - 2], work[j][e - 1], work[j][e], work[j][e + 1]);
    }
    if (iy % 8) {
      const int e = 2 + ((-iy) & 7);
      for (int i = 0; i < 12; ++i) filter(work[e - 2][i], work[e - 1][i], work[e][i], work[e + 1][i]);
    }
  }
  const auto source = [&](int i, int j) { return work[j + 2][i + 2]; };
  if (fx == 0 && fy == 0) {
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) out[8 * j + i] = source(i, j);
    return;
  }
  bool bicubic = false;
  if (!plane && m.profile != 0) {
    if (m.filterMode == 1) {
      bicubic = true;
    } else if (m.filterMode == 2) {
      const int limit = 1 << (m.maxVector + 1);
      if (m.maxVector != 0 && (std::abs(vector.x) > limit || std::abs(vector.y) > limit)) {
        bicubic = false;
      } else if (m.variance == 0) {
        bicubic = true;
      } else {
        int S = 0, Q = 0;
        for (int j = 0; j < 8; j += 2)
          for (int i = 0; i < 8; i += 2) S += source(i, j), Q += source(i, j) * source(i, j);
        bicubic = static_cast<uint32_t>(16 * Q - S * S) >> 8 >= static_cast<uint32_t>(m.variance);
      }
    }
  }
  const int ox = vector.x < 0 && fx ? -1 : 0, oy = vector.y < 0 && fy ? -1 : 0;
  const auto pixel = [&](int i, int j) { return source(i + ox, j + oy); };
  if (!bicubic) {
    const int h0 = 128 - 16 * fx, h1 = 16 * fx, v0 = 128 - 16 * fy, v1 = 16 * fy;
    int rows[9][8];
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 8; ++i)
        rows[j][i] = fx ? (pixel(i, j) * h0 + pixel(i + 1, j) * h1 + 64) >> 7 : pixel(i, j);
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i)
        out[8 * j + i] = fy ? (rows[j][i] * v0 + rows[j + 1][i] * v1 + 64) >> 7 : rows[j][i];
    return;
  }
  const int* h = kBicubic + m.bicubicSet * 16 + (fx / 2) * 4;
  const int* v = kBicubic + m.bicubicSet * 16 + (fy / 2) * 4;
  int rows[11][8];
  for (int j = -1; j < 10; ++j)
    for (int i = 0; i < 8; ++i) {
      int sum = 0;
      for (int t = 0; t < 4; ++t) sum += h[t] * pixel(i - 1 + t, j);
      rows[j + 1][i] = fx ? Clamp255((sum + 64) >> 7) : pixel(i, j);
    }
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      int sum = 0;
      for (int t = 0; t < 4; ++t) sum += v[t] * rows[j + t][i];
      out[8 * j + i] = fy ? Clamp255((sum + 64) >> 7) : rows[j + 1][i];
    }
}

void Encoder::Reconstruct(const FramePlan& plan, int row, int column, const MacroblockPlan& macroblock,
                          const std::array<Vector, 6>& vectors, const std::array<int, 6>& counts,
                          std::array<Coefficients, 6> actual) {
  const int dcFactor = kDcFactor[plan.quantizer] * 4, acFactor = kAcFactor[plan.quantizer] * 4;
  const int mode = plan.key ? 1 : macroblock.mode;
  for (int b = 0; b < 6; ++b) {
    const int plane = b < 4 ? 0 : b - 3;
    const int bx = plane ? 8 * column : 16 * column + 8 * (b & 1);
    const int by = plane ? 8 * row : 16 * row + 8 * (b >> 1);
    const std::array<int, 64> residual = Residual(actual[b], counts[b], dcFactor, acFactor);
    int prediction[64];
    const Picture& reference = kRefClass[mode] == 2 ? golden_ : previous_;
    if (mode == 1) {
      std::fill(prediction, prediction + 64, 128);
    } else if (mode == 0 || mode == 5) {
      for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) prediction[8 * j + i] = reference.At(plane, bx + i, by + j);
    } else {
      Predict(plan, reference, plane, bx, by, vectors[b], prediction);
    }
    const int w = current_.PlaneWidth(plane);
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i)
        current_.planes[plane][(by + j) * w + bx + i] =
            static_cast<uint8_t>(Clamp255(prediction[8 * j + i] + residual[8 * j + i]));
  }
}

std::vector<uint8_t> Encoder::Encode(const FramePlan& plan) {
  Model& m = *model_;
  if (plan.key) {
    m.version = plan.version;
    m.profile = plan.profile;
  } else if (!sized_) {
    throw std::logic_error("inter frame first");
  }
  const bool twoPartitions = plan.secondPartition || m.profile == 0;
  if (plan.huffman && !twoPartitions) throw std::invalid_argument("Huffman tokens need a second partition");
  BoolWriter first;
  if (plan.key) {
    first.PutLiteral(plan.rows, 8);
    first.PutLiteral(plan.columns, 8);
    first.PutLiteral(0, 8);
    first.PutLiteral(0, 8);
    first.PutLiteral(0, 2);
    const int width = 16 * plan.columns, height = 16 * plan.rows;
    if (!sized_ || width != current_.width || height != current_.height) {
      for (Picture* p : {&previous_, &golden_, &current_}) {
        p->width = width;
        p->height = height;
        for (int plane = 0; plane < 3; ++plane)
          p->planes[plane].assign(size_t(p->PlaneWidth(plane)) * p->PlaneHeight(plane), 0);
      }
      stride_ = plan.columns + 6;
      sized_ = true;
    }
    modes_.assign(size_t(stride_) * (plan.rows + 6), 1);
    vectors_.assign(modes_.size(), Vector{});
    std::copy(kDefaultModeWeights, kDefaultModeWeights + 30, &m.modeWeights[0][0]);
    std::copy(kDefaultRepeatWeights, kDefaultRepeatWeights + 30, &m.repeatWeights[0][0]);
    m.longForm[0] = 162, m.longForm[1] = 164, m.sign[0] = m.sign[1] = 128;
    std::copy(kDefaultShortTree, kDefaultShortTree + 14, &m.shortTree[0][0]);
    std::copy(kDefaultLongBits, kDefaultLongBits + 16, &m.longBits[0][0]);
  } else {
    first.Put(plan.goldenRefresh, 128);
  }
  if (m.profile != 0) {
    if (!plan.key) {
      first.Put(plan.loopFilter, 128);
      m.loopFilter = plan.loopFilter;
      if (plan.loopFilter) first.Put(false, 128);
    }
    const bool settings = plan.key || (m.version >= 8 && plan.sendFilter);
    if (!plan.key && m.version < 8) m.bicubicSet = 16;
    if (!plan.key && m.version >= 8) first.Put(plan.sendFilter, 128);
    if (settings) {
      first.Put(plan.filterMode == 2, 128);
      if (plan.filterMode == 2) {
        first.PutLiteral(plan.varianceCode, 5);
        first.PutLiteral(plan.maxVectorLength, 3);
        m.variance = plan.key && m.version < 8 ? plan.varianceCode << 5 : plan.varianceCode;
        m.maxVector = plan.maxVectorLength;
      } else {
        first.Put(plan.filterMode == 1, 128);
      }
      m.filterMode = plan.filterMode;
      if (m.version >= 8) {
        first.PutLiteral(plan.bicubicSet, 4);
        m.bicubicSet = plan.bicubicSet;
      } else {
        m.bicubicSet = 16;
      }
    }
  }
  first.Put(plan.huffman, 128);
  if (!plan.key) WriteModeModel(first, plan);
  WriteCoefficientModel(first, plan);
  if (plan.macroblocks.size() != size_t(current_.width / 16) * (current_.height / 16))
    throw std::invalid_argument("macroblock count");

  // Huffman trees from the probabilities just sent.
  std::vector<std::vector<bool>> dcCodes[2], acCodes[2][3][4], runCodes[2];
  if (plan.huffman) {
    const auto tokenWeights = [](const int* P) {
      const auto mul = [](uint32_t a, uint32_t b) { return (a * b) >> 8; };
      const auto bar = [](int p) { return 255u - p; };
      std::vector<uint32_t> w(12);
      w[kEndOfBlock] = mul(P[0], P[1]);
      w[0] = mul(bar(P[1]), P[0]);
      w[1] = mul(P[2], bar(P[0]));
      const uint32_t A = mul(bar(P[2]), bar(P[0])), B = mul(P[3], A), B2 = mul(bar(P[4]), B);
      w[2] = mul(P[4], B);
      w[3] = mul(P[5], B2);
      w[4] = mul(bar(P[5]), B2);
      const uint32_t A1 = mul(A, bar(P[3])), C = mul(P[6], A1);
      w[5] = mul(P[7], C);
      w[6] = mul(bar(P[7]), C);
      const uint32_t A2 = mul(A1, bar(P[6])), D = mul(P[8], A2);
      w[7] = mul(P[9], D);
      w[8] = mul(bar(P[9]), D);
      const uint32_t A3 = mul(A2, bar(P[8]));
      w[9] = mul(P[10], A3);
      w[10] = mul(bar(P[10]), A3);
      return w;
    };
    for (int p = 0; p < 2; ++p) {
      dcCodes[p] = HuffmanCodes(tokenWeights(m.dc[p]));
      for (int c = 0; c < 3; ++c)
        for (int b = 0; b < 4; ++b) acCodes[p][c][b] = HuffmanCodes(tokenWeights(m.ac[p][c][b]));
      const int* z = m.zeroRun[p];
      const auto mul = [](uint32_t a, uint32_t b) { return (a * b) >> 8; };
      const auto bar = [](int v) { return 255u - v; };
      std::vector<uint32_t> w(9);
      const uint32_t A = mul(z[0], z[1]), B = mul(bar(z[1]), z[0]);
      const uint32_t C = mul(mul(bar(z[0]), z[4]), z[5]), D = mul(mul(bar(z[0]), z[4]), bar(z[5]));
      w[0] = mul(z[2], A), w[1] = mul(bar(z[2]), A), w[2] = mul(z[3], B), w[3] = mul(bar(z[3]), B);
      w[4] = mul(z[6], C), w[5] = mul(bar(z[6]), C), w[6] = mul(z[7], D), w[7] = mul(bar(z[7]), D);
      w[8] = mul(bar(z[0]), bar(z[4]));
      runCodes[p] = HuffmanCodes(w);
    }
  }

  // Huffman runs look ahead along the blocks of each plane kind: first which blocks have their DC from a
  // run of zeros or end at once, then which have their AC coefficients left out by a run of ends.
  const int blockCount = static_cast<int>(plan.macroblocks.size()) * 6;
  const auto coded = [&](int i) -> const Coefficients& {
    return plan.macroblocks[i / 6].coefficients[i % 6];
  };
  const auto kind = [](int i) { return i % 6 < 4 ? 0 : 1; };
  const auto hasAc = [&](int i) {
    return std::any_of(coded(i).begin() + 1, coded(i).end(), [](int v) { return v != 0; });
  };
  enum DcCoding { kDcEnd, kDcFromRun, kDcRun, kDcValue };
  enum AcCoding { kAcSkipped, kAcFromRun, kAcEndRun, kAcCoded };
  std::vector<int> dcCoding(blockCount), dcRun(blockCount), acCoding(blockCount), acRun(blockCount);
  if (plan.huffman) {
    int pending[2] = {};
    for (int i = 0; i < blockCount; ++i) {
      int& counter = pending[kind(i)];
      if (counter > 0) {
        if (coded(i)[0]) throw std::logic_error("run of zero DC");
        --counter;
        dcCoding[i] = kDcFromRun;
      } else if (coded(i)[0]) {
        dcCoding[i] = kDcValue;
      } else if (!hasAc(i)) {
        dcCoding[i] = kDcEnd;
      } else {
        int run = 0;
        for (int j = i; j < blockCount && run < 74; ++j)
          if (kind(j) == kind(i)) {
            if (coded(j)[0]) break;
            ++run;
          }
        dcCoding[i] = kDcRun;
        dcRun[i] = run;
        counter = run - 1;
      }
    }
    pending[0] = pending[1] = 0;
    for (int i = 0; i < blockCount; ++i) {
      int& counter = pending[kind(i)];
      if (dcCoding[i] == kDcEnd) {
        acCoding[i] = kAcSkipped;
      } else if (counter > 0) {
        --counter;
        acCoding[i] = kAcFromRun;
      } else if (hasAc(i)) {
        acCoding[i] = kAcCoded;
      } else {
        int run = 0;
        for (int j = i + 1; j < blockCount && run < 73; ++j) {
          if (kind(j) != kind(i) || dcCoding[j] == kDcEnd) continue;
          if (hasAc(j)) break;
          ++run;
        }
        acCoding[i] = kAcEndRun;
        acRun[i] = counter = run;
      }
    }
  }

  BoolWriter second;
  BitWriter bits;
  BoolWriter& tokens = twoPartitions ? second : first;
  const auto putCode = [&bits](const std::vector<bool>& code) {
    for (bool b : code) bits.Put(b, 1);
  };
  const auto putValue = [&](const std::vector<std::vector<bool>>& codes, int value) {
    const int magnitude = std::abs(value), token = TokenOf(magnitude);
    putCode(codes[token]);
    if (token >= 5) bits.Put(magnitude - kCategories[token - 5].base, kCategories[token - 5].bits);
    bits.Put(value < 0, 1);
  };
  const auto putRunLength = [&bits](int run, int offset) {  // offset 1 for DC runs, 0 for runs of ends
    const int v = run - offset;
    if (v < 2) {
      bits.Put(v, 2);
    } else if (v < 6) {
      bits.Put(2, 2), bits.Put(v - 2, 2);
    } else if (v < 10) {
      bits.Put(3, 2), bits.Put(0, 1), bits.Put(v - 6, 2);
    } else {
      bits.Put(3, 2), bits.Put(1, 1), bits.Put(v - 10, 6);
    }
  };

  const int columns = current_.width / 16, rows = current_.height / 16;
  std::vector<Entry> aboveY(2 * columns), aboveU(columns), aboveV(columns);
  int lastDc[3][3] = {{0, 0, 0}, {128, 0, 0}, {128, 0, 0}};
  int lastMode = 0;
  for (int r = 0; r < rows; ++r) {
    Entry leftY[2], leftU, leftV;
    for (int c = 0; c < columns; ++c) {
      const int index = r * columns + c;
      const MacroblockPlan& macroblock = plan.macroblocks[index];
      const int mode = plan.key ? 1 : macroblock.mode;
      std::array<Vector, 6> vectors{};
      const int at = (r + 3) * stride_ + c + 3;
      if (!plan.key) {
        const Candidates candidates = Search(r, c, 1);
        const int* t = m.tree[candidates.context][lastMode];
        first.Put(mode == lastMode, m.repeatProbability[candidates.context][lastMode]);
        if (mode != lastMode) {
          const bool upper = kRefClass[mode] != 1 || mode == 7;  // 1, 5, 6, 7, 8, 9
          first.Put(upper, t[0]);
          if (!upper) {
            const bool nearer = mode == 3 || mode == 4;
            first.Put(nearer, t[1]);
            first.Put(nearer ? mode == 4 : mode == 2, nearer ? t[4] : t[3]);
          } else {
            const bool golden = kRefClass[mode] == 2;
            first.Put(golden, t[2]);
            if (!golden) {
              first.Put(mode == 7, t[5]);
            } else {
              const bool candidate = mode == 8 || mode == 9;
              first.Put(candidate, t[6]);
              first.Put(candidate ? mode == 9 : mode == 6, candidate ? t[8] : t[7]);
            }
          }
        }
        lastMode = mode;
        Vector vector;
        if (mode == 2) {
          WriteVector(first, macroblock.vector, candidates);
          vector = macroblock.vector;
        } else if (mode == 3) {
          vector = candidates.nearest;
        } else if (mode == 4) {
          vector = candidates.near;
        } else if (mode == 6 || mode == 8 || mode == 9) {
          const Candidates golden = Search(r, c, 2);
          if (mode == 6) WriteVector(first, macroblock.vector, golden);
          vector = mode == 6 ? macroblock.vector : mode == 8 ? golden.nearest : golden.near;
        }
        vectors.fill(vector);
        if (mode == 7) {
          int sx = 0, sy = 0;
          // The four block codes come first, then the vectors of those that code one.
          for (int b = 0; b < 4; ++b) {
            const int blockMode = macroblock.blockModes[b];
            const int code = blockMode == 0 ? 0 : blockMode - 1;
            first.Put(code >> 1, 128);
            first.Put(code & 1, 128);
          }
          for (int b = 0; b < 4; ++b) {
            const int blockMode = macroblock.blockModes[b];
            if (blockMode == 2) WriteVector(first, macroblock.blockVectors[b], candidates);
            vectors[b] = blockMode == 0   ? Vector{}
                         : blockMode == 2 ? macroblock.blockVectors[b]
                         : blockMode == 3 ? candidates.nearest
                                          : candidates.near;
            sx += vectors[b].x;
            sy += vectors[b].y;
          }
          const auto round = [](int s) { return s >= 0 ? (s + 2) >> 2 : (s + 1) >> 2; };
          vectors[4] = vectors[5] = {round(sx), round(sy)};
          vector = vectors[3];
        }
        for (Vector& v : vectors) v = {static_cast<int16_t>(v.x), static_cast<int16_t>(v.y)};
        vector = {static_cast<int16_t>(vector.x), static_cast<int16_t>(vector.y)};
        modes_[at] = mode;
        vectors_[at] = vector;
      }

      std::array<int, 6> counts{};
      std::array<Entry*, 6> above = {&aboveY[2 * c],     &aboveY[2 * c + 1], &aboveY[2 * c],
                                     &aboveY[2 * c + 1], &aboveU[c],         &aboveV[c]};
      std::array<Entry*, 6> left = {&leftY[0], &leftY[0], &leftY[1], &leftY[1], &leftU, &leftV};
      for (int b = 0; b < 6; ++b) {
        const int plane = b < 4 ? 0 : 1;
        const Coefficients& values = macroblock.coefficients[b];
        int end = 0;
        if (!plan.huffman) {
          WriteBoolTokens(tokens, plane, values, *above[b], *left[b], end);
        } else {
          const int i = index * 6 + b;
          int cls = 0;
          if (dcCoding[i] == kDcEnd) {
            putCode(dcCodes[plane][kEndOfBlock]);
          } else if (dcCoding[i] == kDcRun) {
            putCode(dcCodes[plane][0]);
            putRunLength(dcRun[i], 1);
          } else if (dcCoding[i] == kDcValue) {
            putValue(dcCodes[plane], values[0]);
            cls = std::abs(values[0]) == 1 ? 1 : 2;
          }
          if (acCoding[i] == kAcSkipped) {
            end = 0;
          } else if (acCoding[i] == kAcFromRun) {
            end = 1;
          } else if (acCoding[i] == kAcEndRun) {
            putCode(acCodes[plane][cls][0][kEndOfBlock]);
            putRunLength(acRun[i], 0);
            end = 1;
          } else {
            int last = 0;
            for (int s = 1; s < 64; ++s)
              if (values[m.scan[s]]) last = s;
            int s = 1;
            while (s <= last) {
              const auto& codes = acCodes[plane][cls][HuffmanBand(s)];
              if (values[m.scan[s]] == 0) {
                int run = 0;
                while (values[m.scan[s + run]] == 0) ++run;
                putCode(codes[0]);
                const auto& runs = runCodes[s < 6 ? 0 : 1];
                if (run <= 8) {
                  putCode(runs[run - 1]);
                } else {
                  putCode(runs[8]);
                  bits.Put(run - 9, 6);
                }
                s += run;
                cls = 0;
                continue;
              }
              putValue(codes, values[m.scan[s]]);
              cls = std::abs(values[m.scan[s]]) == 1 ? 1 : 2;
              ++s;
            }
            if (s < 64) putCode(acCodes[plane][cls][HuffmanBand(s)][kEndOfBlock]);
            end = std::min(s, 63);
          }
        }
        counts[b] = m.count[end];
      }
      // The DC of each block is coded as its difference from its neighbours'.
      std::array<Coefficients, 6> actual = macroblock.coefficients;
      const int refClass = kRefClass[mode];
      for (int b = 0; b < 6; ++b) {
        const int plane = b < 4 ? 0 : b - 3;
        Entry& up = *above[b];
        Entry& side = *left[b];
        int prediction = lastDc[plane][refClass];
        if (side.refClass == refClass) prediction = side.dc;
        if (up.refClass == refClass) prediction = up.dc;
        if (side.refClass == refClass && up.refClass == refClass) prediction = (side.dc + up.dc) / 2;
        const int dc = static_cast<int16_t>(actual[b][0] + prediction);
        actual[b][0] = dc;
        lastDc[plane][refClass] = up.dc = side.dc = dc;
        up.refClass = side.refClass = refClass;
      }
      Reconstruct(plan, r, c, macroblock, vectors, counts, actual);
    }
  }

  BitWriter header;
  header.Put(plan.key ? 0 : 1, 1);
  header.Put(plan.quantizer, 6);
  header.Put(plan.secondPartition, 1);
  if (plan.key) {
    header.Put(plan.version, 5);
    header.Put(plan.profile, 2);
    header.Put(0, 1);
  }
  std::vector<uint8_t> firstBytes = first.Finish();
  const size_t headerBytes = plan.key ? 2 : 1;
  std::vector<uint8_t> tokenBytes = plan.huffman ? bits.Finish() : second.Finish();
  if (twoPartitions) {
    const size_t offset = headerBytes + 2 + firstBytes.size();
    if (offset > 0xFFFF) throw std::invalid_argument("first partition too long");
    header.Put(static_cast<uint32_t>(offset), 16);
  }
  std::vector<uint8_t> frame = header.Finish();
  frame.insert(frame.end(), firstBytes.begin(), firstBytes.end());
  if (twoPartitions) frame.insert(frame.end(), tokenBytes.begin(), tokenBytes.end());

  std::swap(previous_, current_);
  if (plan.key || plan.goldenRefresh) golden_ = previous_;
  return frame;
}

}  // namespace lirra::ArithDctWriter
