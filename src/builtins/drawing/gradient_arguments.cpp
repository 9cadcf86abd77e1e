#include "builtins/drawing/gradient_arguments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum GradientArgument { kTypeArgument, kColorsArgument, kAlphasArgument, kRatiosArgument, kMatrixArgument, kSpreadArgument, kInterpolationArgument, kFocalArgument };

// A gradient is defined on a square of 1638.4 pixels.
constexpr double kPerGradientPixel = 1 / 1638.4;

template <size_t kCount>
std::optional<std::array<double, kCount>> ReadNumbers(Player& player, ScriptObject& object, const std::string_view (&names)[kCount]) {
  std::array<double, kCount> numbers;
  for (size_t i = 0; i < kCount; ++i) {
    const MemberLookup member = player.GetMemberByName(object, names[i]);
    if (!member) return std::nullopt;
    numbers[i] = member.value.ToNumber(player);
  }
  return numbers;
}

Matrix MatrixFor(int version, double a, double b, double c, double d, double x, double y) {
  Matrix matrix = Matrix::Identity(version);
  matrix.Set(a, b, c, d, WrapToInt32(x * kTwipsPerPixel), WrapToInt32(y * kTwipsPerPixel));
  return matrix;
}

std::optional<Matrix> ReadBoxMatrix(Player& player, ScriptObject& object) {
  constexpr double kDegreesPerRadian = 57.29577951308232;
  const auto numbers = ReadNumbers(player, object, {"x", "y", "w", "h", "r"});
  if (!numbers) return std::nullopt;
  const auto [x, y, width, height, radians] = *numbers;
  const int version = player.MatrixVersion();
  const double degrees = radians * kDegreesPerRadian;
  const Matrix rotation = Matrix::UsesFloat(version) ? Matrix::RotationFloat(degrees) : Matrix::RotationFixed(WrapToInt32(std::fmod(degrees, 360) * Fixed::kOne));
  return Matrix::Concat(rotation, MatrixFor(version, width * kPerGradientPixel, 0, 0, height * kPerGradientPixel, width / 2 + x, height / 2 + y));
}

// A Matrix object, a box, or the six telling elements of a 3 x 3 matrix on the unit square.
std::optional<Matrix> ReadGradientMatrix(Player& player, ScriptValue value, ScriptObject& object) {
  Matrix matrix = Matrix::Identity(player.MatrixVersion());
  if (player.ValueToMatrix(value, matrix)) return matrix;
  if (const MemberLookup type = player.GetMemberByName(object, "matrixType")) {
    return player.ValueToText(type.value) == "box" ? ReadBoxMatrix(player, object) : std::nullopt;
  }
  const auto numbers = ReadNumbers(player, object, {"a", "b", "d", "e", "g", "h"});
  if (!numbers) return std::nullopt;
  const auto [a, b, c, d, x, y] = *numbers;
  constexpr double k = kPerGradientPixel;
  return MatrixFor(player.MatrixVersion(), a * k, b * k, c * k, d * k, x, y);
}

bool ReadGradientStops(NativeCall& call, ScriptObject& colors, ScriptObject& alphas, ScriptObject& ratios, GradientStops& stops) {
  const int32_t length = colors.GetLength();
  if (alphas.GetLength() != length || ratios.GetLength() != length) return false;
  // Older content converts nothing: what is not a number counts as 0, and fractions are dropped.
  const bool converts = call.Version() >= 8;
  const auto integerAt = [&](ScriptObject& list, int index) {
    const ScriptValue element = list.ArrayGetAt(index);
    return converts || element.IsNumber() ? element.ToInt32(call.player) : 0;
  };
  stops.count = static_cast<uint8_t>(std::clamp(length, 0, converts ? GradientStops::kMaxCount : GradientStops::kMaxCount / 2));
  bool ratiosFit = true;
  for (int i = 0; i < stops.count; ++i) {
    stops.colors[i] = Rgba8::FromPixel(integerAt(colors, i));
    const auto percent = static_cast<float>(converts ? alphas.ArrayGetAt(i).ToNumber(call.player) : integerAt(alphas, i));
    stops.colors[i].alpha = static_cast<uint8_t>(percent > 0 ? std::min(percent, 100.0f) * 0.01 * 255 : 0);
    const int32_t ratio = integerAt(ratios, i);
    stops.ratios[i] = static_cast<uint8_t>(ratio);
    ratiosFit &= stops.ratios[i] == ratio;
  }
  return ratiosFit;
}

bool ReadGradientKind(NativeCall& call, GradientRecord& gradient) {
  const std::string type = call.Text(kTypeArgument);
  const std::string spread = call.Has(kSpreadArgument) ? call.Text(kSpreadArgument) : "";
  if (spread == "reflect") gradient.spread = GradientSpread::Reflect;
  if (spread == "repeat") gradient.spread = GradientSpread::Repeat;
  if (call.Has(kInterpolationArgument) && call.Text(kInterpolationArgument) == "linearRGB") {
    gradient.interpolation = GradientInterpolation::LinearRgb;
  }
  if (type != "radial") return type == "linear";
  if (call.Has(kFocalArgument)) {
    gradient.focalRatio = static_cast<int16_t>(std::clamp(WrapToInt32(call.Number(kFocalArgument) * 255), -255, 255));
  }
  gradient.type = gradient.focalRatio != 0 ? GradientType::Focal : GradientType::Radial;
  return true;
}

}  // namespace

std::optional<GradientRecord> ReadGradientArguments(NativeCall& call) {
  const int lastArgument = call.Version() >= 8 ? kFocalArgument : kMatrixArgument;
  GradientRecord gradient;
  if (!call.Has(kMatrixArgument) || call.Has(lastArgument + 1) || !ReadGradientKind(call, gradient)) return std::nullopt;

  ScriptObject* colors = call.Arg(kColorsArgument).ObjectOrNull();
  ScriptObject* alphas = call.Arg(kAlphasArgument).ObjectOrNull();
  ScriptObject* ratios = call.Arg(kRatiosArgument).ObjectOrNull();
  ScriptObject* placement = call.Arg(kMatrixArgument).ObjectOrNull();
  if (!colors || !alphas || !ratios || !placement || !ReadGradientStops(call, *colors, *alphas, *ratios, gradient.stops)) {
    return std::nullopt;
  }
  const std::optional<Matrix> matrix = ReadGradientMatrix(call.player, call.Arg(kMatrixArgument), *placement);
  if (!matrix) return std::nullopt;
  gradient.matrix = *matrix;
  return gradient;
}

}  // namespace lirra
