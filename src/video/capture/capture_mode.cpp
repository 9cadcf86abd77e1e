#include "video/capture/capture_mode.h"

#include <algorithm>

#include "foundation/numbers/int_conversion.h"

namespace lirra {
namespace {

bool IsRgbFormat(SampleFormat format) {
  return format == SampleFormat::Bgr24 || format == SampleFormat::Rgb24;
}

CaptureSize FitToRatio(CaptureSize size, double ratio, double ownRatio) {
  if (ownRatio < ratio) size.height = std::max(TruncateToInt32(size.width / ratio + 0.5), 1);
  if (ownRatio > ratio) size.width = std::max(TruncateToInt32(size.height * ratio + 0.5), 1);
  return size;
}

// Lower is better: first a mode a little larger than asked, then one a little smaller, then the rest by
// distance.
double AreaScore(const CaptureMode& mode, const ModeRequest& request) {
  const auto ratio = [](int width, int height) {
    return static_cast<float>(width) / static_cast<float>(height);
  };
  const CaptureSize fitted =
      FitToRatio(mode.size, ratio(request.width, request.height), ratio(mode.size.width, mode.size.height));
  const double percent = 100.0 * fitted.width * fitted.height / (request.width * request.height);
  if (percent > 133) return percent - 75;
  if (percent >= 100) return percent - 100;
  return percent >= 75 ? percent - 41 : 133 - percent;
}

// By how many percent the mode is too slow.
double FrameRateScore(const CaptureMode& mode, const ModeRequest& request) {
  const int wanted = std::max(TruncateToInt32(request.fps + 0.5), 1);
  return std::max(100 - 100.0 * mode.frameRate / wanted, 0.0);
}

struct ModeCriterion {
  double (*score)(const CaptureMode&, const ModeRequest&);
  double goodEnough;
};

}  // namespace

std::vector<CaptureMode> DistinctModes(std::span<const CaptureMode> reported) {
  std::vector<CaptureMode> modes;
  for (CaptureMode mode : reported) {
    if (mode.size.width < 1 || mode.size.height < 1 || mode.frameRate < 1) continue;
    if (const auto& range = mode.scaling; range && (range->smallest.width >= range->largest.width ||
                                                    range->smallest.height >= range->largest.height)) {
      mode.scaling.reset();
    }
    const auto listed = std::find_if(modes.begin(), modes.end(), [&](const CaptureMode& other) {
      return other.size == mode.size && other.frameRate == mode.frameRate;
    });
    if (listed == modes.end()) {
      modes.insert(modes.begin(), mode);
    } else if (!IsRgbFormat(listed->format) && IsRgbFormat(mode.format)) {
      // It keeps its place, which decides between modes that score the same.
      *listed = mode;
    }
  }
  return modes;
}

const CaptureMode& ChooseMode(std::span<const CaptureMode> modes, const ModeRequest& request) {
  constexpr ModeCriterion kArea{AreaScore, 58}, kFrameRate{FrameRateScore, 20};
  constexpr double kTolerance = 0.001;
  std::vector<const CaptureMode*> candidates;
  for (const CaptureMode& mode : modes) candidates.push_back(&mode);

  const auto best = [&](const ModeCriterion& by) {
    return *std::min_element(candidates.begin(), candidates.end(),
                             [&](const CaptureMode* a, const CaptureMode* b) {
                               return by.score(*a, request) < by.score(*b, request);
                             });
  };
  const auto narrow = [&](const ModeCriterion& by, double goodEnough) {
    const double limit = std::max(by.score(*best(by), request), goodEnough) + kTolerance;
    std::erase_if(candidates, [&](const CaptureMode* mode) { return by.score(*mode, request) > limit; });
  };
  // Each criterion first keeps all that is good enough, so that the other has a say; then each insists on the
  // best.
  const ModeCriterion& first = request.favorArea ? kArea : kFrameRate;
  const ModeCriterion& second = request.favorArea ? kFrameRate : kArea;
  narrow(first, first.goodEnough);
  narrow(second, second.goodEnough);
  narrow(first, 0);
  return *best(second);
}

CaptureSize FitToAspect(CaptureSize size, const ModeRequest& request) {
  return FitToRatio(size, 1.0 * request.width / request.height, 1.0 * size.width / size.height);
}

CaptureMode ScaledToCover(CaptureMode mode, CaptureSize size) {
  if (!mode.scaling || size.width == mode.size.width || size.height == mode.size.height) return mode;
  const double across = 1.0 * mode.size.width / size.width;
  const double down = 1.0 * mode.size.height / size.height;
  if (across > down) size.width = TruncateToInt32(mode.size.width / down);
  if (across < down) size.height = TruncateToInt32(mode.size.height / across);

  for (const auto side : {&CaptureSize::width, &CaptureSize::height}) {
    const int step = std::max(mode.scaling->step.*side, 1);
    const int stepped = (size.*side + step - 1) / step * step;
    mode.size.*side = std::clamp(stepped, mode.scaling->smallest.*side, mode.scaling->largest.*side);
  }
  return mode;
}

}  // namespace lirra
