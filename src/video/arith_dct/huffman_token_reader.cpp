#include "video/arith_dct/huffman_token_reader.h"

#include <utility>

namespace lirra::ArithDct {
namespace {

// A branch's weight, shared out between its two sides.
std::pair<int, int> Share(int weight, Probability probability) {
  return {weight * probability >> 8, weight * (255 - probability) >> 8};
}

HuffmanTree TokenTree(const TokenProbabilities& nodes) {
  const auto [endOfBlock, zero] = Share(nodes[0], nodes[1]);
  const auto [one, aboveOne] = Share(255 - nodes[0], nodes[2]);
  const auto [small, categories] = Share(aboveOne, nodes[3]);
  const auto [two, threeOrFour] = Share(small, nodes[4]);
  const auto [three, four] = Share(threeOrFour, nodes[5]);
  const auto [lowPair, higher] = Share(categories, nodes[6]);
  const auto [middlePair, highPair] = Share(higher, nodes[8]);
  const auto [first, second] = Share(lowPair, nodes[7]);
  const auto [third, fourth] = Share(middlePair, nodes[9]);
  const auto [fifth, sixth] = Share(highPair, nodes[10]);
  return HuffmanTree(
      std::array{zero, one, two, three, four, first, second, third, fourth, fifth, sixth, endOfBlock});
}

HuffmanTree ZeroRunTree(const RunProbabilities& nodes) {
  const auto [upToTwo, upToFour] = Share(nodes[0], nodes[1]);
  const auto [upToEight, longRun] = Share(255 - nodes[0], nodes[4]);
  const auto [fiveOrSix, sevenOrEight] = Share(upToEight, nodes[5]);
  const auto [one, two] = Share(upToTwo, nodes[2]);
  const auto [three, four] = Share(upToFour, nodes[3]);
  const auto [five, six] = Share(fiveOrSix, nodes[6]);
  const auto [seven, eight] = Share(sevenOrEight, nodes[7]);
  return HuffmanTree(std::array{one, two, three, four, five, six, seven, eight, longRun});
}

}  // namespace

HuffmanTokenReader::HuffmanTokenReader(std::span<const uint8_t> partition, const CoefficientModel& model)
    : bits_(partition),
      model_(model),
      zeroRuns_{ZeroRunTree(model.zeroRuns[0]), ZeroRunTree(model.zeroRuns[1])} {
  for (int kind = 0; kind < kPlaneKinds; ++kind) {
    planes_[kind].dc = TokenTree(model.dc[kind]);
    for (int context = 0; context < kTokenContexts; ++context) {
      for (int band = 0; band < kHuffmanBands; ++band) {
        planes_[kind].ac[context][band] = TokenTree(model.ac[kind][context][band]);
      }
    }
  }
}

int HuffmanTokenReader::Read(int planeKind, int /*dcContext*/, CoefficientBlock& block) {
  PlaneCodes& codes = planes_[planeKind];
  int context = 0;
  if (codes.blocksWithoutDc > 0) {
    --codes.blocksWithoutDc;
  } else if (const int token = codes.dc.Read(bits_); token == kEndOfBlock) {
    return 0;
  } else if (token == 0) {
    codes.blocksWithoutDc = ReadBlockRun();
  } else {
    context = ReadValue(token, block[0]);
  }

  if (codes.blocksWithoutAc == 0) return ReadAc(codes, context, block);
  --codes.blocksWithoutAc;
  return 1;
}

int HuffmanTokenReader::ReadAc(PlaneCodes& codes, int context, CoefficientBlock& block) {
  for (int position = 1; position < kCoefficients;) {
    const int token = codes.ac[context][std::min<int>(kBandAt[position], kHuffmanBands - 1)].Read(bits_);
    if (token == kEndOfBlock) {
      if (position == 1) codes.blocksWithoutAc = ReadBlockRun();
      return position;
    }
    if (token == 0) {
      const int run = 1 + zeroRuns_[CoefficientModel::RunSetAt(position)].Read(bits_);
      position += run == kLongRun ? run + ReadRaw(kLongRunBits) : run;
      context = 0;
    } else {
      context = ReadValue(token, block[model_.rasterPosition[position++]]);
    }
  }
  return kCoefficients - 1;
}

// Returns the context of the next token.
int HuffmanTokenReader::ReadValue(int token, int16_t& value) {
  int magnitude = token;
  if (token >= kFirstCategory) {
    const TokenCategory& category = kTokenCategories[token - kFirstCategory];
    magnitude = category.lowest + ReadRaw(category.extraBits);
  }
  value = static_cast<int16_t>(bits_.ReadBit() ? -magnitude : magnitude);
  return ContextAfter(magnitude);
}

// How many of the following blocks are like this one.
int HuffmanTokenReader::ReadBlockRun() {
  const int head = ReadRaw(2);
  if (head < 2) return head;
  if (head == 2) return 2 + ReadRaw(2);
  return bits_.ReadBit() ? 10 + ReadRaw(6) : 6 + ReadRaw(2);
}

}  // namespace lirra::ArithDct
