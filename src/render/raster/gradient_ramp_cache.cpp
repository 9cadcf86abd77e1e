#include "render/raster/gradient_ramp_cache.h"

#include <algorithm>
#include <unordered_map>

namespace lirra {

struct RampKey {
  // Slots past the count stay zero, so that whatever a caller left there does not matter.
  RampKey(const GradientStops& given, bool linear) : linear(linear) {
    stops.count = std::min<uint8_t>(given.count, GradientStops::kMaxCount);
    std::copy_n(given.ratios.begin(), stops.count, stops.ratios.begin());
    std::copy_n(given.colors.begin(), stops.count, stops.colors.begin());
  }

  bool operator==(const RampKey&) const = default;

  GradientStops stops;
  bool linear;
};

struct RampKeyHash {
  size_t operator()(const RampKey& key) const {
    constexpr uint64_t kMixer = 0x9E3779B97F4A7C15;
    uint64_t hash = key.linear;
    for (int i = 0; i < key.stops.count; ++i) {
      hash =
          (hash ^ hash >> 29 ^ key.stops.colors[i].ToPixel() ^ uint64_t{key.stops.ratios[i]} << 32) * kMixer;
    }
    return hash;
  }
};

struct GradientRampCache::Table {
  std::unordered_map<RampKey, std::weak_ptr<const GradientRamp>, RampKeyHash> ramps;
};

GradientRampCache::GradientRampCache() : table_(std::make_shared<Table>()) {}

std::shared_ptr<const GradientRamp> GradientRampCache::Acquire(const GradientStops& stops,
                                                               GradientInterpolation interpolation) {
  const RampKey key(stops, interpolation == GradientInterpolation::LinearRgb);
  std::weak_ptr<const GradientRamp>& slot = table_->ramps[key];
  if (auto ramp = slot.lock()) return ramp;

  auto release = [weakTable = std::weak_ptr(table_), key](const GradientRamp* ramp) {
    if (const auto table = weakTable.lock()) table->ramps.erase(key);
    delete ramp;
  };
  std::shared_ptr<const GradientRamp> ramp(new GradientRamp(GradientRamp::Build(key.stops, interpolation)),
                                           release);
  slot = ramp;
  return ramp;
}

size_t GradientRampCache::Size() const { return table_->ramps.size(); }

}  // namespace lirra
