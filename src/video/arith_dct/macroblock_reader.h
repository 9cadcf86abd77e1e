// Reads the mode and the vectors of each macroblock of an inter frame. Vectors are borrowed from, or coded
// against, those of the macroblocks above and to the left, which the same frame has already supplied.
#pragma once

#include <array>
#include <vector>

#include "video/arith_dct/mode_model.h"

namespace lirra::ArithDct {

class MacroblockReader {
 public:
  // At a key frame.
  void Reset(int rows, int columns);
  // At an inter frame.
  void UpdateModels(BoolDecoder& bools);
  Macroblock Read(BoolDecoder& bools, int row, int column);

 private:
  struct ComponentModel {
    Probability isShort;
    Probability positive;
    std::array<Probability, 7> shortTree;
    std::array<Probability, 8> longBits;
  };

  struct Neighbor {
    Reference reference = Reference::None;
    MotionVector vector;
  };

  // Zero where the neighbors offer none.
  struct Candidates {
    MotionVector nearest;
    MotionVector near;
    MotionVector base;  // Of a coded vector: the nearest, if it comes from an adjoining macroblock.

    int Context() const;
  };

  Candidates FindCandidates(const Neighbor* here, Reference reference) const;
  MotionVector ReadVector(BoolDecoder& bools, MacroblockMode mode, const Candidates& candidates) const;
  void ReadFourVectors(BoolDecoder& bools, const Candidates& candidates, Macroblock& macroblock) const;
  static int ReadMagnitude(BoolDecoder& bools, const ComponentModel& model);
  static int16_t ReadComponent(BoolDecoder& bools, const ComponentModel& model, int base);

  ModeModel modes_;
  std::array<ComponentModel, 2> components_{};
  MacroblockMode lastMode_ = MacroblockMode::InterNoMv;
  std::vector<Neighbor> neighbors_;  // With a margin that offers no vectors.
  int stride_ = 0;
};

}  // namespace lirra::ArithDct
