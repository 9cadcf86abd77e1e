#include "video/arith_dct/coefficient_model.h"

#include <algorithm>

#include "video/arith_dct/frame_header.h"

namespace lirra::ArithDct {
namespace {

constexpr int kScanBands = 16;

constexpr std::array<uint8_t, kCoefficients> kDefaultScanBands = {
    0,  0,  1,  1,  1,  2,  2,  2,  2,  2,  2,  3,  3,  4,  4,  4,  5,  5,  5,  5,  6,  6,
    7,  7,  7,  7,  7,  8,  8,  9,  9,  9,  9,  9,  9,  10, 10, 11, 11, 11, 11, 11, 11, 12,
    12, 12, 12, 12, 12, 13, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15, 15, 15};

constexpr std::array<RunProbabilities, 2> kDefaultZeroRuns = {{
    {198, 197, 196, 146, 198, 204, 169, 142, 130, 136, 149, 149, 191, 249},
    {135, 201, 181, 154, 98, 117, 132, 126, 146, 169, 184, 240, 246, 254},
}};

// The chance that a frame leaves each entry of the model unchanged.
constexpr Probability kScanBandUnchanged[kCoefficients] = {
    255, 132, 132, 159, 153, 151, 161, 170, 164, 162, 136, 110, 103, 114, 129, 118,
    124, 125, 132, 136, 114, 110, 142, 135, 134, 123, 143, 126, 153, 183, 166, 161,
    171, 180, 179, 164, 203, 218, 225, 217, 215, 206, 203, 217, 229, 241, 248, 243,
    253, 255, 253, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

constexpr RunProbabilities kZeroRunUnchanged[2] = {
    {219, 246, 238, 249, 232, 239, 249, 255, 248, 253, 239, 244, 241, 248},
    {198, 232, 251, 253, 219, 241, 253, 255, 248, 249, 244, 238, 251, 255},
};

constexpr TokenProbabilities kDcUnchanged[kPlaneKinds] = {
    {146, 255, 181, 207, 232, 243, 238, 251, 244, 250, 249},
    {179, 255, 214, 240, 250, 255, 244, 255, 255, 255, 255},
};

constexpr TokenProbabilities kAcUnchanged[kTokenContexts][kPlaneKinds][kBands] = {
    {
        {
            {227, 246, 230, 247, 244, 255, 255, 255, 255, 255, 255},
            {255, 255, 209, 231, 231, 249, 249, 253, 255, 255, 255},
            {255, 255, 225, 242, 241, 251, 253, 255, 255, 255, 255},
            {255, 255, 241, 253, 252, 255, 255, 255, 255, 255, 255},
            {255, 255, 248, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        },
        {
            {240, 255, 248, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 240, 253, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        },
    },
    {
        {
            {206, 203, 227, 239, 247, 255, 253, 255, 255, 255, 255},
            {207, 199, 220, 236, 243, 252, 252, 255, 255, 255, 255},
            {212, 219, 230, 243, 244, 253, 252, 255, 255, 255, 255},
            {236, 237, 247, 252, 253, 255, 255, 255, 255, 255, 255},
            {240, 240, 248, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        },
        {
            {230, 233, 249, 255, 255, 255, 255, 255, 255, 255, 255},
            {238, 238, 250, 255, 255, 255, 255, 255, 255, 255, 255},
            {248, 251, 255, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        },
    },
    {
        {
            {225, 239, 227, 231, 244, 253, 243, 255, 255, 253, 255},
            {232, 234, 224, 228, 242, 249, 242, 252, 251, 251, 255},
            {235, 249, 238, 240, 251, 255, 249, 255, 253, 253, 255},
            {249, 253, 251, 250, 255, 255, 255, 255, 255, 255, 255},
            {251, 250, 249, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        },
        {
            {243, 244, 250, 250, 255, 255, 255, 255, 255, 255, 255},
            {249, 248, 250, 253, 255, 255, 255, 255, 255, 255, 255},
            {253, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
            {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        },
    },
};

// How the first nodes of the DC tree lean in each context.
struct DcContextLine {
  int slope;
  int offset;
};
constexpr DcContextLine kDcContextLines[5][kTokenContexts] = {
    {{122, 133}, {133, 51}, {142, -16}}, {{0, 1}, {0, 1}, {0, 1}},
    {{78, 171}, {169, 71}, {221, -30}},  {{139, 117}, {214, 44}, {246, -3}},
    {{168, 79}, {210, 38}, {203, 17}},
};

// In a key frame, a node that is not sent takes the value last sent for that node of any tree.
class TreeUpdater {
 public:
  TreeUpdater(BoolDecoder& bools, bool keyFrame) : bools_(bools), keyFrame_(keyFrame) { carried_.fill(128); }

  void Update(TokenProbabilities& tree, const TokenProbabilities& unchanged) {
    for (size_t node = 0; node < tree.size(); ++node) {
      if (bools_.Update(carried_[node], unchanged[node]) || keyFrame_) tree[node] = carried_[node];
    }
  }

 private:
  BoolDecoder& bools_;
  const bool keyFrame_;
  TokenProbabilities carried_;
};

}  // namespace

void CoefficientModel::Update(BoolDecoder& bools, const FrameHeader& header) {
  if (header.keyFrame) {
    scanBands_ = kDefaultScanBands;
    zeroRuns = kDefaultZeroRuns;
  }

  TreeUpdater trees(bools, header.keyFrame);
  for (int kind = 0; kind < kPlaneKinds; ++kind) trees.Update(dc[kind], kDcUnchanged[kind]);
  UpdateScanOrder(bools, header);
  for (size_t set = 0; set < zeroRuns.size(); ++set) {
    for (size_t i = 0; i < zeroRuns[set].size(); ++i)
      bools.Update(zeroRuns[set][i], kZeroRunUnchanged[set][i]);
  }
  for (int context = 0; context < kTokenContexts; ++context) {
    for (int kind = 0; kind < kPlaneKinds; ++kind) {
      for (int band = 0; band < kBands; ++band) {
        trees.Update(ac[kind][context][band], kAcUnchanged[context][kind][band]);
      }
    }
  }
  DeriveDcContexts();
}

void CoefficientModel::UpdateScanOrder(BoolDecoder& bools, const FrameHeader& header) {
  if (bools.EvenBool()) {
    for (int index = 1; index < kCoefficients; ++index) {
      if (bools.Bool(kScanBandUnchanged[index])) scanBands_[index] = static_cast<uint8_t>(bools.Literal(4));
    }
  }

  // Streams before version 7 count one coefficient short, and were encoded to match.
  const int countBias = header.version >= 7 ? 1 : 0;
  int position = 0;
  int largestIndex = 0;
  for (int band = 0; band < kScanBands; ++band) {
    for (int index = 0; index < kCoefficients; ++index) {
      if (scanBands_[index] != band) continue;
      largestIndex = std::max(largestIndex, index);
      rasterPosition[position] = kZigZag[index];
      coefficientCount[position++] = static_cast<uint8_t>(largestIndex + countBias);
    }
  }
}

void CoefficientModel::DeriveDcContexts() {
  for (int kind = 0; kind < kPlaneKinds; ++kind) {
    for (int context = 0; context < kTokenContexts; ++context) {
      TokenProbabilities& tree = dcInContext[kind][context] = dc[kind];
      for (size_t node = 0; node < std::size(kDcContextLines); ++node) {
        const auto [slope, offset] = kDcContextLines[node][context];
        tree[node] = static_cast<Probability>(std::clamp(((tree[node] * slope + 128) >> 8) + offset, 1, 255));
      }
    }
  }
}

}  // namespace lirra::ArithDct
