#include "render/raster/scan/active_edges.h"

#include <algorithm>
#include <atomic>

#include "render/raster/raster_fill.h"
#include "render/raster/scan/edge_table.h"

namespace lirra {
namespace {

constexpr int kRowInBandMask = ActiveEdge::kBandHeight - 1;

constexpr auto kLiesLeftOf = [](ActiveEdges::Crossing a, ActiveEdges::Crossing b) { return a.x < b.x; };

uint64_t Scramble(uint64_t bits) {
  constexpr uint64_t kOddMultiplier = 0x9E3779B97F4A7C15;
  for (int round = 0; round < 3; ++round) bits = (bits ^ bits >> 31) * kOddMultiplier;
  return bits ^ bits >> 31;
}

// Works out once in a pass what the sweep asks about a fill at every crossing. Nothing that it reads changes
// while the pass is painted.
bool ClassifyFill(RasterFill& fill, uint64_t passNumber, uint32_t index) {
  FillPassState& pass = fill.pass;
  if (pass.classifiedIn == passNumber) return false;
  pass.classifiedIn = passNumber;
  pass.index = index;
  const bool isClip = fill.Kind() == FillKind::Clip;
  pass.layered = pass.blendStack || fill.IsGlyphRun();
  pass.opaque = !fill.translucent && !pass.layered && !isClip;
  pass.covers = pass.opaque && !pass.clip;
  pass.plain = !fill.Source() && !pass.layered && !pass.clip && !isClip &&
               (fill.translucent || AlphaOf(fill.color) == 255);
  pass.wideColor = Widen(fill.color);
  pass.fingerprint = Scramble(reinterpret_cast<uintptr_t>(&fill));
  return true;
}

std::atomic<uint64_t> passesBegun;

}  // namespace

ActiveEdge ActiveEdge::Of(const RasterEdge& edge) {
  const bool twoSided = edge.rule == EdgeRule::TwoSided && edge.fill1;
  return {edge.fill0,
          twoSided ? edge.fill1 : nullptr,
          edge.fill0->pass.index,
          twoSided ? edge.fill1->pass.index : 0,
          edge.y1,
          edge.rule,
          edge.direction};
}

FillClassifier::FillClassifier() : passNumber_(++passesBegun) {}

// Only the clip of a fill that has edges in the pass is sure to belong to the pass itself.
void FillClassifier::Classify(RasterFill& fill) {
  count_ += ClassifyFill(fill, passNumber_, count_);
  if (auto* clip = const_cast<RasterFill*>(fill.pass.clip))
    count_ += ClassifyFill(*clip, passNumber_, count_);
}

void FillClassifier::Classify(const RasterEdge& edge) {
  Classify(*edge.fill0);
  if (edge.rule == EdgeRule::TwoSided && edge.fill1) Classify(*edge.fill1);
}

ActiveEdges::ActiveEdges(const EdgeTable& table, bool antialiased)
    : table_(table), antialiased_(antialiased), classifies_(true) {}

ActiveEdges::ActiveEdges(const EdgeTable& table, bool antialiased, const Snapshot& snapshot)
    : table_(table),
      antialiased_(antialiased),
      classifies_(false),
      edges_(snapshot.edges),
      steppers_(snapshot.steppers) {
  crossings_.reserve(edges_.size());
  for (uint32_t edge = 0; edge < edges_.size(); ++edge) crossings_.push_back({0, edge});
}

ActiveEdges::Snapshot ActiveEdges::TakeSnapshot() const {
  Snapshot snapshot;
  snapshot.edges.reserve(crossings_.size());
  snapshot.steppers.reserve(crossings_.size());
  for (const Crossing crossing : crossings_) {
    snapshot.edges.push_back(edges_[crossing.edge]);
    snapshot.steppers.push_back(steppers_[crossing.edge]);
  }
  return snapshot;
}

void ActiveEdges::MoveTo(int y) {
  if ((y & kRowInBandMask) == 0) {
    for (const Crossing crossing : crossings_) StepThroughBand(crossing.edge, y);
  }
  Advance(y);
  // The fills of a frame of many edges lie all over memory, and are wanted a few edges ahead.
  constexpr size_t kFillsAhead = 4;
  const std::span<const RasterEdge> starting = table_.StartingAt(y);
  for (size_t i = 0; i < starting.size(); ++i) {
    if (i + kFillsAhead < starting.size()) __builtin_prefetch(starting[i + kFillsAhead].fill0);
    Activate(starting[i], y);
  }
  if (!arrivals_.empty()) MergeArrivals();
}

void ActiveEdges::StepThroughBand(uint32_t index, int y) {
  ActiveEdge& edge = edges_[index];
  const int end = std::min<int>((y | kRowInBandMask) + 1, edge.bottom);
  steppers_[index].Step(end - y, &edge.crossings[y & kRowInBandMask]);
}

// Drops the edges that have ended and sorts the rest by insertion. Should nearly all of them have changed
// places, that is given up for a sort that is never quadratic.
void ActiveEdges::Advance(int y) {
  constexpr int64_t kMovesPerEdge = 16;
  int64_t movesLeft = kMovesPerEdge * std::ssize(crossings_);
  Crossing* const first = crossings_.data();
  Crossing* end = first;
  int32_t rightmost = INT32_MIN;
  for (Crossing crossing : crossings_) {
    const ActiveEdge& edge = edges_[crossing.edge];
    if (y >= edge.bottom) [[unlikely]] {
      freeSlots_.push_back(crossing.edge);
      continue;
    }
    crossing.x = edge.crossings[y & kRowInBandMask];
    Crossing* place = end++;
    if (crossing.x < rightmost) [[unlikely]] {
      for (; place != first && crossing.x < place[-1].x && --movesLeft > 0; --place) *place = place[-1];
    }
    rightmost = std::max(rightmost, crossing.x);
    *place = crossing;
  }
  crossings_.resize(end - first);
  if (movesLeft <= 0) std::stable_sort(crossings_.begin(), crossings_.end(), kLiesLeftOf);
}

void ActiveEdges::Activate(const RasterEdge& edge, int y) {
  if (classifies_) classifier_.Classify(edge);
  const ActiveEdge active = ActiveEdge::Of(edge);
  EdgeStepper stepper(edge, !antialiased_);
  stepper.Skip(y - edge.y0);

  auto index = static_cast<uint32_t>(edges_.size());
  if (freeSlots_.empty()) {
    edges_.push_back(active);
    steppers_.push_back(stepper);
  } else {
    index = freeSlots_.back();
    freeSlots_.pop_back();
    edges_[index] = active;
    steppers_[index] = stepper;
  }
  StepThroughBand(index, y);
  arrivals_.push_back({edges_[index].crossings[y & kRowInBandMask], index});
}

void ActiveEdges::SortArrivals(std::vector<Crossing>& arrivals) {
  std::sort(arrivals.begin(), arrivals.end(), kLiesLeftOf);
}

void ActiveEdges::MergeArrivals() {
  SortArrivals(arrivals_);
  const size_t settled = crossings_.size();
  crossings_.resize(settled + arrivals_.size());
  auto unmoved = crossings_.begin() + settled;
  auto free = crossings_.end();
  for (auto arrival = arrivals_.rbegin(); arrival != arrivals_.rend(); ++arrival) {
    while (unmoved != crossings_.begin() && unmoved[-1].x > arrival->x) *--free = *--unmoved;
    *--free = *arrival;
  }
  arrivals_.clear();
}

}  // namespace lirra
