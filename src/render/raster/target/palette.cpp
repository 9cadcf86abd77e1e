#include "render/raster/target/palette.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace lirra {
namespace {

constexpr int kLastCell = 15;

// The brightest cell stands for full intensity, so that white finds white.
constexpr int CellValue(int cell) { return cell == kLastCell ? 255 : cell * 16; }

std::vector<Pixel> GrayRamp(int count) {
  std::vector<Pixel> grays;
  for (int i = 0; i < count; ++i) {
    const int gray = i == count - 1 ? 255 : i * 256 / count;
    grays.push_back(MakePixel(gray, gray, gray));
  }
  return grays;
}

template <typename Visit>
void ForEachCellNear(Pixel color, int radius, Visit visit) {
  const auto low = [radius](int channel) { return std::max((channel >> 4) - radius, 0); };
  const auto high = [radius](int channel) { return std::min((channel >> 4) + radius, kLastCell); };
  for (int red = low(RedOf(color)); red <= high(RedOf(color)); ++red) {
    for (int green = low(GreenOf(color)); green <= high(GreenOf(color)); ++green) {
      for (int blue = low(BlueOf(color)); blue <= high(BlueOf(color)); ++blue) {
        visit(red << 8 | green << 4 | blue, MakePixel(CellValue(red), CellValue(green), CellValue(blue)));
      }
    }
  }
}

}  // namespace

int ColorDistance(Pixel a, Pixel b) {
  return std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) + std::abs(BlueOf(a) - BlueOf(b));
}

std::shared_ptr<const Palette> Palette::FindOrAdd(std::span<const Pixel> colors) {
  static std::mutex mutex;
  static std::vector<std::weak_ptr<const Palette>> cache;

  colors = colors.first(std::min(colors.size(), kMaxColors));
  const std::lock_guard lock(mutex);
  std::erase_if(cache, [](const auto& entry) { return entry.expired(); });
  for (const auto& entry : cache) {
    if (auto palette = entry.lock(); palette && palette->HasColors(colors)) return palette;
  }
  std::shared_ptr<const Palette> palette(new Palette(colors));
  cache.push_back(palette);
  return palette;
}

std::shared_ptr<const Palette> Palette::DefaultFor(PixelFormat format) {
  static const std::array kDefaults = {FindOrAdd(GrayRamp(2)), FindOrAdd(GrayRamp(4)),
                                       FindOrAdd(GrayRamp(16)), FindOrAdd(BuildColorCube())};
  return kDefaults[static_cast<int>(std::min(format, PixelFormat::Indexed8))];
}

std::vector<Pixel> Palette::BuildColorCube() {
  constexpr int kStep = 51;
  std::vector<Pixel> cube;
  for (int blue = 0; blue <= 255; blue += kStep) {
    for (int green = 0; green <= 255; green += kStep) {
      for (int red = 0; red <= 255; red += kStep) cube.push_back(MakePixel(red, green, blue));
    }
  }
  return cube;
}

Palette::Palette(std::span<const Pixel> colors) : count_(colors.size()) {
  std::copy(colors.begin(), colors.end(), colors_.begin());
  BuildInverseLookup();
}

bool Palette::HasColors(std::span<const Pixel> colors) const {
  return std::equal(colors.begin(), colors.end(), colors_.begin(), colors_.begin() + count_,
                    [](Pixel a, Pixel b) { return (a | kOpaqueAlpha) == (b | kOpaqueAlpha); });
}

// Each entry claims the cells around it, in a cube that grows until no cell is left over.
void Palette::BuildInverseLookup() {
  constexpr int kUnclaimed = 255;
  constexpr int kFirstRadius = 3;
  std::array<uint8_t, kCells> distances;
  distances.fill(kUnclaimed);
  int unclaimed = kCells;
  for (int radius = kFirstRadius; radius <= kLastCell && unclaimed > 0; ++radius) {
    for (size_t index = 0; index < count_; ++index) {
      ForEachCellNear(colors_[index], radius, [&](int cell, Pixel cellColor) {
        const int distance = std::min(ColorDistance(cellColor, colors_[index]), kUnclaimed - 1);
        if (distance >= distances[cell]) return;
        unclaimed -= distances[cell] == kUnclaimed;
        distances[cell] = static_cast<uint8_t>(distance);
        inverse_[cell] = static_cast<uint8_t>(index);
      });
    }
  }
}

}  // namespace lirra
