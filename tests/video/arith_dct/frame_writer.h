// A writer of arithmetic-coded DCT frames for the tests, made from the format's description alone. A frame is
// planned in full (modes, vectors, coefficients as coded, model updates) and the writer turns the plan into
// bytes while working out, by its own arithmetic, the picture that a decoder must show for it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace lirra::ArithDctWriter {

struct Vector {
  int x = 0;
  int y = 0;
  bool operator==(const Vector&) const = default;
};

// Zig-zag index -> the value as it is coded (the DC before its prediction is added).
using Coefficients = std::array<int, 64>;

struct MacroblockPlan {
  int mode = 1;
  Vector vector;                    // Coded for modes 2 and 6; found among the neighbours for 3, 4, 8, 9.
  std::array<int, 4> blockModes{};  // Mode 7: 0, 2, 3 or 4 for each luma block.
  std::array<Vector, 4> blockVectors{};  // Mode 7, block mode 2.
  std::array<Coefficients, 6> coefficients{};
};

struct FramePlan {
  bool key = true;
  int quantizer = 20;
  int version = 6;
  int profile = 0;
  bool secondPartition = false;  // Profile 0 has one whatever this says.
  bool huffman = false;
  int columns = 1, rows = 1;
  bool goldenRefresh = false;
  bool loopFilter = false;
  bool sendFilter = true;  // Inter frames from version 8 only.
  int filterMode = 0;      // 0 bilinear, 1 bicubic, 2 chosen per block.
  int varianceCode = 0;
  int maxVectorLength = 0;
  int bicubicSet = 0;                 // Coded from version 8.
  std::map<int, int> dcUpdates;       // plane * 11 + node -> 7-bit update value.
  std::map<int, int> acUpdates;       // ((context * 2 + plane) * 6 + band) * 11 + node -> update value.
  std::map<int, int> zeroRunUpdates;  // set * 14 + entry -> update value.
  std::map<int, int> bandUpdates;     // coefficient index -> band.
  std::array<int, 3> modeRows{-1, -1, -1};
  std::array<std::vector<int>, 3> modeDeltas;  // Twenty: repeat weight, mode weight, for each mode.
  std::map<int, int> vectorUpdates;  // component * 17 + (0 long form, 1 sign, 2..8 short, 9..16 long bits).
  std::vector<MacroblockPlan> macroblocks;  // Row by row.
};

struct Picture {
  int width = 0, height = 0;
  std::array<std::vector<uint8_t>, 3> planes;  // Y, then U and V at half size; no padding.
  int PlaneWidth(int plane) const { return plane ? width / 2 : width; }
  int PlaneHeight(int plane) const { return plane ? height / 2 : height; }
  uint8_t At(int plane, int x, int y) const;  // Coordinates outside repeat the edge.
};

// The arithmetic coder, each decision with its chance of a 0 in 256ths.
class BoolWriter {
 public:
  void Put(bool bit, int probability);
  void PutLiteral(int value, int bits);
  std::vector<uint8_t> Finish();

 private:
  std::vector<uint8_t> bytes_;
  uint32_t low_ = 0;
  uint32_t range_ = 255;
  int count_ = -24;
};

class BitWriter {
 public:
  void Put(uint32_t value, int bits);
  std::vector<uint8_t> Finish();

 private:
  std::vector<uint8_t> bytes_;
  uint32_t pending_ = 0;
  int pendingBits_ = 0;
};

// The codes of a tree built from leaf weights: for each leaf, its bits from the root.
std::vector<std::vector<bool>> HuffmanCodes(const std::vector<uint32_t>& weights);

class Encoder {
 public:
  Encoder();
  Encoder(const Encoder& other);  // The same stream so far, to go on in two ways.
  ~Encoder();
  std::vector<uint8_t> Encode(const FramePlan& plan);
  // What a decoder shows after the last frame.
  const Picture& Reconstruction() const { return previous_; }

 private:
  struct Candidates {
    Vector nearest, near;
    int position = 12;
    int context = 1;
  };
  struct Entry {
    int flag = 0;
    int refClass = 4;
    int dc = 0;
  };
  struct Model;

  void WriteModeModel(BoolWriter& out, const FramePlan& plan);
  void WriteCoefficientModel(BoolWriter& out, const FramePlan& plan);
  void RebuildScan();
  Candidates Search(int row, int column, int refClass) const;
  void WriteVector(BoolWriter& out, Vector vector, const Candidates& candidates);
  void WriteBoolTokens(BoolWriter& out, int plane, const Coefficients& coded, Entry& above, Entry& left,
                       int& end);
  void Reconstruct(const FramePlan& plan, int row, int column, const MacroblockPlan& macroblock,
                   const std::array<Vector, 6>& vectors, const std::array<int, 6>& counts,
                   std::array<Coefficients, 6> actual);
  void Predict(const FramePlan& plan, const Picture& reference, int plane, int bx, int by, Vector vector,
               int* out) const;

  std::unique_ptr<Model> model_;
  Picture previous_, golden_, current_;
  bool sized_ = false;
  // Per macroblock, with a margin of three: mode and vector.
  int stride_ = 0;
  std::vector<int> modes_;
  std::vector<Vector> vectors_;
};

}  // namespace lirra::ArithDctWriter
