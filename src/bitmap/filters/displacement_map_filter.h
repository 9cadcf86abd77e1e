// Fetches each pixel from a little way off: by (channel - 128) x scale / 256 pixels on each axis, where the
// channels are those of a map laid over the source.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "bitmap/filters/filter_job.h"

namespace lirra {

// A script's bitmap, as the filter sees it. Both give 32-bit pixels, or null when there are none.
class DisplacementMap {
 public:
  virtual const DibBitmap* MapPixels() const = 0;
  // Resampled without smoothing; good until the next call.
  virtual const DibBitmap* ScaledMapPixels(int32_t width, int32_t height) = 0;

 protected:
  ~DisplacementMap() = default;
};

// What a displacement that leaves the source reads.
enum class DisplacementMode : uint8_t { Wrap, Clamp, Ignore, Color };

class DisplacementMapFilter {
 public:
  bool operator==(const DisplacementMapFilter&) const = default;
  void SetModeByName(std::string_view name);
  std::string_view GetModeName() const;
  // After the map or a component has been set. A change to the map's pixels does not move the margins.
  void ForgetDeviation() { deviation_.value.reset(); }
  Rect OutputRect(const Rect& input, const FilterSpace& space) const;
  bool Apply(const FilterJob& job) const;

  std::shared_ptr<DisplacementMap> mapBitmap;
  Point mapPoint{};
  int32_t componentX = 0;  // 1 red, 2 green, 4 blue, 8 alpha; anything else displaces nothing.
  int32_t componentY = 0;
  float scaleX = 0;
  float scaleY = 0;
  DisplacementMode mode = DisplacementMode::Wrap;
  uint32_t color = 0;  // Not premultiplied.

 private:
  // The farthest that each channel lies from 128. It is neither copied nor compared.
  struct Deviation {
    Deviation() = default;
    Deviation(const Deviation&) {}
    void operator=(const Deviation&) { value.reset(); }
    bool operator==(const Deviation&) const { return true; }

    std::optional<Point> value;
  };

  Point ComputeDeviation() const;
  const DibBitmap* MapAtScale(FilterScale scale) const;

  mutable Deviation deviation_;
};

}  // namespace lirra
