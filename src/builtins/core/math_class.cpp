// The methods of Math, with isNaN and isFinite. A missing operand is NaN, and a third one is ignored.
#include <array>
#include <cmath>
#include <utility>

#include "builtins/native_dispatch.h"
#include "foundation/numbers/math.h"
#include "foundation/numbers/num.h"
#include "foundation/numbers/random.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class MathMethod {
  Abs,
  Min,
  Max,
  Sin,
  Cos,
  Atan2,
  Tan,
  Exp,
  Log,
  Sqrt,
  Round,
  Random,
  Floor,
  Ceil,
  Atan,
  Asin,
  Acos,
  Pow,
  IsNaN,
  IsFinite
};

[[gnu::always_inline]] inline ScriptValue MathResult(Player& player, MathMethod method, bool hasX, double x,
                                                     double y) {
  const auto number = [&player](double value) { return player.NumberToValue(value); };
  switch (method) {
    case MathMethod::Abs: return number(std::fabs(x));
    case MathMethod::Min: return number(!hasX ? kInfinity : std::isnan(x) || x < y ? x : y);
    case MathMethod::Max: return number(!hasX ? -kInfinity : std::isnan(x) || x > y ? x : y);
    case MathMethod::Sin: return number(std::sin(x));
    case MathMethod::Cos: return number(std::cos(x));
    case MathMethod::Atan2: return number(std::atan2(x, y));
    case MathMethod::Tan: return number(std::tan(x));
    case MathMethod::Exp: return number(Math::Exp(x));
    case MathMethod::Log: return number(Math::Log(x));
    case MathMethod::Sqrt: return number(std::sqrt(x));
    case MathMethod::Round: return number(Num::RoundHalfUp(x));
    case MathMethod::Random: return number(Random::Shared().NextFraction());
    case MathMethod::Floor: return number(std::floor(x));
    case MathMethod::Ceil: return number(std::ceil(x));
    case MathMethod::Atan: return number(std::atan(x));
    case MathMethod::Asin: return number(Math::Asin(x));
    case MathMethod::Acos: return number(Math::Acos(x));
    case MathMethod::Pow: return number(Math::Pow(x, y));
    case MathMethod::IsNaN: return ScriptValue::FromBool(std::isnan(x));
    case MathMethod::IsFinite: return ScriptValue::FromBool(std::isfinite(x));
  }
  return ScriptValue::Undefined();
}

}  // namespace

// Both operands are converted, in order, whichever the method.
void NativeMath(NativeCall& call) {
  const double x = call.NumberOr(0, kNaN);
  const double y = call.NumberOr(1, kNaN);
  call.result = MathResult(call.player, call.Method<MathMethod>(), call.Has(0), x, y);
}

namespace {

// Operands that are numbers already need no conversion, which is all that could run a script. One for each
// method, so that each does only its own sum.
template <MathMethod kMethod>
bool MathShortcutOf(Player& player, int32_t, StackArguments arguments, ScriptValue& result) {
  const ScriptValue x = arguments[0];
  const ScriptValue y = arguments[1];
  if ((arguments.Has(0) && !x.IsNumber()) || (arguments.Has(1) && !y.IsNumber())) return false;
  result = MathResult(player, kMethod, arguments.Has(0), arguments.Has(0) ? x.AsNumber() : kNaN,
                      arguments.Has(1) ? y.AsNumber() : kNaN);
  return true;
}

template <size_t... kMethods>
constexpr auto MathShortcuts(std::index_sequence<kMethods...>) {
  return std::array<NativeShortcut, sizeof...(kMethods)>{&MathShortcutOf<static_cast<MathMethod>(kMethods)>...};
}

}  // namespace

NativeShortcut MathShortcut(int32_t methodIndex) {
  static constexpr auto kShortcuts =
      MathShortcuts(std::make_index_sequence<static_cast<size_t>(MathMethod::IsFinite) + 1>());
  return methodIndex >= 0 && static_cast<size_t>(methodIndex) < kShortcuts.size() ? kShortcuts[methodIndex]
                                                                                   : nullptr;
}

}  // namespace lirra
