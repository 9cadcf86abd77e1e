// The edges that cross the current sub-scanline, from left to right. Edges are stepped a band of
// sub-scanlines at a time, so that going on to the next one is a table look-up and a sort of a list that is
// nearly in order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/raster/raster_edge.h"
#include "render/raster/scan/edge_stepper.h"

namespace lirra {

class EdgeTable;

struct ActiveEdge {
  static constexpr int kBandHeight = 16;

  // As it starts, with no crossing yet.
  static ActiveEdge Of(const RasterEdge& edge);

  RasterFill* fill0;
  RasterFill* fill1;
  uint32_t index0;  // The fills' indices in the pass; index1 only with fill1.
  uint32_t index1;
  int16_t bottom;
  EdgeRule rule;
  int8_t direction;
  std::array<int16_t, kBandHeight> crossings;  // Of the current band, by y modulo its height.
};

// Works out once in a pass what the sweep asks about each fill at every crossing, and numbers the fills.
class FillClassifier {
 public:
  FillClassifier();

  // The fill and its clip: a fill shows only while its clip is inside, so the clip needs a number too, even
  // if no edge of it is met.
  void Classify(RasterFill& fill);
  void Classify(const RasterEdge& edge);
  uint32_t Count() const { return count_; }

 private:
  uint64_t passNumber_;  // Unique to this pass in the process.
  uint32_t count_ = 0;
};

class ActiveEdges {
 public:
  struct Crossing {
    int32_t x;
    uint32_t edge;
  };

  // What the edges are and where they stand between two sub-scanlines, in the order in which they cross
  // the last one: enough to go on from there exactly as if from the top.
  struct Snapshot {
    std::vector<ActiveEdge> edges;
    std::vector<EdgeStepper> steppers;
  };

  // Classifies each fill as its first edge comes.
  ActiveEdges(const EdgeTable& table, bool antialiased);
  // Goes on from a snapshot, with fills that have been classified for the pass.
  ActiveEdges(const EdgeTable& table, bool antialiased, const Snapshot& snapshot);

  // To be called for each sub-scanline in turn.
  void MoveTo(int y);

  Snapshot TakeSnapshot() const;

  // How the edges that come on one sub-scanline are put in order, given in the order of the table.
  static void SortArrivals(std::vector<Crossing>& arrivals);
  // How many fills this ActiveEdges has numbered so far.
  uint32_t FillCount() const { return classifier_.Count(); }

  std::span<const Crossing> Crossings() const { return crossings_; }
  const ActiveEdge& EdgeOf(Crossing crossing) const { return edges_[crossing.edge]; }

 private:
  void StepThroughBand(uint32_t edge, int y);
  void Advance(int y);
  void Activate(const RasterEdge& edge, int y);
  void MergeArrivals();

  const EdgeTable& table_;
  bool antialiased_;
  bool classifies_;
  FillClassifier classifier_;
  std::vector<ActiveEdge> edges_;
  std::vector<EdgeStepper> steppers_;  // Parallel to edges_.
  std::vector<uint32_t> freeSlots_;
  std::vector<Crossing> crossings_;
  std::vector<Crossing> arrivals_;
};

}  // namespace lirra
