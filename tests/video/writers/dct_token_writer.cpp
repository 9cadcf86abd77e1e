#include "video/writers/dct_token_writer.h"

#include <algorithm>
#include <numeric>

#include "video/writers/dct_tables.h"

namespace lirra::dct {
namespace {

constexpr int kEndOfBlock = 11;
constexpr int kLongestZeroRun = 72;
constexpr int kLowestValues[] = {0, 1, 2, 3, 4, 5, 7, 11, 19, 35, 67};

int TokenOf(int value) {
  return static_cast<int>(std::upper_bound(kLowestValues, kLowestValues + 11, std::abs(value)) -
                          kLowestValues - 1);
}
int ExtraBitsOf(int token) { return token == 10 ? 11 : std::max(token - 4, 0); }
int ClassOf(int value) { return std::min(std::abs(value), 2); }
int BandOf(int position) {
  return (position > 1) + (position > 4) + (position > 10) + (position > 21) + (position > 36);
}

void PutBoolValue(BoolWriter& out, int value, const std::array<int, 11>& p) {
  const int token = TokenOf(value);
  if (out.Put(token > 1, p[2])) {
    if (!out.Put(token > 4, p[3])) {
      if (out.Put(token > 2, p[4])) out.Put(token == 4, p[5]);
    } else if (!out.Put(token > 6, p[6])) {
      out.Put(token == 6, p[7]);
    } else {
      out.Put(token % 2 == 0, p[out.Put(token > 8, p[8]) ? 10 : 9]);
    }
  }
  const int bits = ExtraBitsOf(token);
  for (int i = 0; i < bits; ++i)
    out.Put((std::abs(value) - kLowestValues[token]) >> (bits - 1 - i) & 1, kExtraBits[token - 5][i]);
  out.Put(value < 0);
}

void PutBoolRun(BoolWriter& out, int run, const std::array<int, 14>& z) {
  if (out.Put(run > 4, z[0]) && out.Put(run > 8, z[4])) {
    for (int bit = 0; bit < 6; ++bit) out.Put((run - 9) >> bit & 1, z[8 + bit]);
    return;
  }
  PutBelowFour(out, run - 1, &z[run > 4 ? 5 : 1]);
}

// The weight of a path, whose steps are probabilities; a negative one stands for the other branch.
int PathWeight(std::initializer_list<int> steps) {
  int weight = 256;
  for (const int step : steps) weight = weight * (step < 0 ? 255 + step : step) >> 8;
  return std::max(weight, 1);
}

void PutSymbol(RawWriter& out, int symbol, std::initializer_list<int> weights) {
  struct Entry {
    int weight;
    bool holdsSymbol;
  };
  std::vector<Entry> list;
  const auto insert = [&](Entry entry) {
    list.insert(
        std::find_if(list.begin(), list.end(), [&](Entry other) { return other.weight >= entry.weight; }),
        entry);
  };
  for (const int weight : weights) insert({weight, std::ssize(list) == symbol});
  int code = 0, length = 0;
  while (list.size() > 1) {
    const Entry joined{list[0].weight + list[1].weight, list[0].holdsSymbol || list[1].holdsSymbol};
    if (joined.holdsSymbol) code |= list[1].holdsSymbol << length++;
    list.erase(list.begin(), list.begin() + 2);
    insert(joined);
  }
  out.Literal(code, length);
}

void PutHuffmanToken(RawWriter& out, int token, const std::array<int, 11>& p) {
  PutSymbol(out, token,
            {PathWeight({p[0], -p[1]}), PathWeight({-p[0], p[2]}), PathWeight({-p[0], -p[2], p[3], p[4]}),
             PathWeight({-p[0], -p[2], p[3], -p[4], p[5]}), PathWeight({-p[0], -p[2], p[3], -p[4], -p[5]}),
             PathWeight({-p[0], -p[2], -p[3], p[6], p[7]}), PathWeight({-p[0], -p[2], -p[3], p[6], -p[7]}),
             PathWeight({-p[0], -p[2], -p[3], -p[6], p[8], p[9]}),
             PathWeight({-p[0], -p[2], -p[3], -p[6], p[8], -p[9]}),
             PathWeight({-p[0], -p[2], -p[3], -p[6], -p[8], p[10]}),
             PathWeight({-p[0], -p[2], -p[3], -p[6], -p[8], -p[10]}), PathWeight({p[0], p[1]})});
}

void PutHuffmanValue(RawWriter& out, int value, const std::array<int, 11>& p) {
  const int token = TokenOf(value);
  PutHuffmanToken(out, token, p);
  out.Literal(std::abs(value) - kLowestValues[token], ExtraBitsOf(token));
  out.Literal(value < 0, 1);
}

void PutHuffmanRun(RawWriter& out, int run, const std::array<int, 14>& z) {
  PutSymbol(out, std::min(run, 9) - 1,
            {PathWeight({z[0], z[1], z[2]}), PathWeight({z[0], z[1], -z[2]}), PathWeight({z[0], -z[1], z[3]}),
             PathWeight({z[0], -z[1], -z[3]}), PathWeight({-z[0], z[4], z[5], z[6]}),
             PathWeight({-z[0], z[4], z[5], -z[6]}), PathWeight({-z[0], z[4], -z[5], z[7]}),
             PathWeight({-z[0], z[4], -z[5], -z[7]}), PathWeight({-z[0], -z[4]})});
  if (run >= 9) out.Literal(run - 9, 6);
}

// Writes and returns how many of the following blocks of the first one's plane are alike.
template <typename Alike>
int PutBlockRun(RawWriter& out, std::span<const CodedBlock> blocks, Alike alike) {
  constexpr int kLongest = 73;
  int run = 0;
  for (const CodedBlock& block : blocks.subspan(1)) {
    if (block.plane != blocks[0].plane) continue;
    if (run == kLongest || !alike(block)) break;
    ++run;
  }
  if (run < 2)
    out.Literal(run, 2);
  else if (run < 6)
    out.Literal(0b10'00 + run - 2, 4);
  else if (run < 10)
    out.Literal(0b110'00 + run - 6, 5);
  else
    out.Literal(0b111'000000 + run - 10, 9);
  return run;
}

}  // namespace

void TokenWriter::PutUpdates(BoolWriter& out, Dice& dice, bool keyFrame) {
  Nodes carry;
  carry.fill(128);
  const auto putNodes = [&](Nodes& nodes, const int* chances) {
    for (int node = 0; node < 11; ++node) {
      if (dice.Update(out, carry[node], chances[node]) || keyFrame) nodes[node] = carry[node];
    }
  };
  for (int plane = 0; plane < 2; ++plane) putNodes(dc_[plane], kDcUpdate[plane]);
  PutBands(out, dice, keyFrame);
  for (int set = 0; set < 2; ++set) {
    if (keyFrame) runs_[set] = std::to_array(kDefaultRun[set]);
    for (int i = 0; i < 14; ++i) dice.Update(out, runs_[set][i], kRunUpdate[set][i]);
  }
  for (int i = 0; i < 36; ++i) putNodes(ac_[i / 12][i / 6 % 2][i % 6], kAcUpdate[i / 12][i / 6 % 2][i % 6]);
  for (int plane = 0; plane < 2; ++plane) zeroDcsLeft_[plane] = emptyBlocksLeft_[plane] = 0;
}

void TokenWriter::PutBands(BoolWriter& out, Dice& dice, bool keyFrame) {
  if (keyFrame) bands_ = std::to_array(kDefaultBands);
  const bool changes = out.Put(dice.OneIn(4));
  for (int index = 1; changes && index < 64; ++index) {
    if (out.Put(dice.OneIn(8), kBandUpdate[index])) out.Literal(bands_[index] = dice.Below(16), 4);
  }
  std::iota(scan_.begin(), scan_.end(), 0);
  std::stable_sort(scan_.begin() + 1, scan_.end(), [&](int a, int b) { return bands_[a] < bands_[b]; });
}

int TokenWriter::ZerosFrom(const CodedBlock& block, int position) const {
  int run = 0;
  while (position + run < 64 && block.coefficients[scan_[position + run]] == 0) ++run;
  return run;
}

int TokenWriter::Reach(int position) const {
  return *std::max_element(scan_.begin(), scan_.begin() + std::min(position + 1, 64));
}

int TokenWriter::PutBools(BoolWriter& out, Dice& dice, const CodedBlock& block) const {
  Nodes dc = dc_[block.plane];
  for (int node = 0; node < 5; ++node) {
    const int* line = kDcContext[node][block.dcContext];
    dc[node] = std::clamp(((dc[node] * line[0] + 128) >> 8) + line[1], 1, 255);
  }
  int value = block.coefficients[0];
  if (out.Put(value != 0, dc[0])) PutBoolValue(out, value, dc);

  int position = 1;
  while (position < 64) {
    const Nodes& p = ac_[ClassOf(value)][block.plane][BandOf(position)];
    const int run = ZerosFrom(block, position);
    if (position == 1 || value != 0) out.Put(run == 0, p[0]);
    value = block.coefficients[scan_[position]];
    if (run == 0) {
      PutBoolValue(out, value, p);
      ++position;
      continue;
    }
    // A block may also end with a run that leaves it.
    const bool isLast = position + run == 64;
    if (!out.Put(!isLast || dice.OneIn(16), p[1])) break;
    PutBoolRun(out, isLast ? run + dice.Below(kLongestZeroRun + 1 - run) : run, runs_[position >= 6]);
    position += run;
  }
  return Reach(position);
}

int TokenWriter::PutHuffman(RawWriter& out, Dice& dice, std::span<const CodedBlock> blocks) {
  const CodedBlock& block = blocks[0];
  const Nodes& p = dc_[block.plane];
  if (zeroDcsLeft_[block.plane] > 0) {
    --zeroDcsLeft_[block.plane];
  } else if (block.coefficients[0] != 0) {
    PutHuffmanValue(out, block.coefficients[0], p);
  } else if (block.coefficients == Block{} && emptyBlocksLeft_[block.plane] == 0 && dice.OneIn(2)) {
    PutHuffmanToken(out, kEndOfBlock, p);
    return 0;
  } else {
    PutHuffmanToken(out, 0, p);
    zeroDcsLeft_[block.plane] =
        PutBlockRun(out, blocks, [](const CodedBlock& next) { return next.coefficients[0] == 0; });
  }
  if (emptyBlocksLeft_[block.plane] == 0) return Reach(PutHuffmanAc(out, dice, blocks));
  --emptyBlocksLeft_[block.plane];
  return Reach(1);
}

// Returns the position at which the block ends.
int TokenWriter::PutHuffmanAc(RawWriter& out, Dice& dice, std::span<const CodedBlock> blocks) {
  const CodedBlock& block = blocks[0];
  int position = 1;
  for (int value = block.coefficients[0]; position < 64;) {
    const Nodes& p = ac_[ClassOf(value)][block.plane][std::min(BandOf(position), 3)];
    const int run = ZerosFrom(block, position);
    value = block.coefficients[scan_[position]];
    if (run == 0) {
      PutHuffmanValue(out, value, p);
    } else if (position + run < 64 || dice.OneIn(16)) {
      PutHuffmanToken(out, 0, p);
      PutHuffmanRun(out, run, runs_[position >= 6]);
    } else {
      PutHuffmanToken(out, kEndOfBlock, p);
      const auto isEmpty = [this](const CodedBlock& next) { return ZerosFrom(next, 1) == 63; };
      if (position == 1) emptyBlocksLeft_[block.plane] = PutBlockRun(out, blocks, isEmpty);
      break;
    }
    position += std::max(run, 1);
  }
  return position;
}

}  // namespace lirra::dct
