// The methods of Math, with isNaN and isFinite. A missing operand is NaN, and a third one is ignored.
#include <cmath>

#include "builtins/native_dispatch.h"
#include "foundation/numbers/math.h"
#include "foundation/numbers/num.h"
#include "foundation/numbers/random.h"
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

}  // namespace

void NativeMath(NativeCall& call) {
  const double x = call.NumberOr(0, kNaN);
  const double y = call.NumberOr(1, kNaN);
  switch (call.Method<MathMethod>()) {
    case MathMethod::Abs: return call.Return(std::fabs(x));
    case MathMethod::Min: return call.Return(!call.Has(0) ? kInfinity : std::isnan(x) || x < y ? x : y);
    case MathMethod::Max: return call.Return(!call.Has(0) ? -kInfinity : std::isnan(x) || x > y ? x : y);
    case MathMethod::Sin: return call.Return(std::sin(x));
    case MathMethod::Cos: return call.Return(std::cos(x));
    case MathMethod::Atan2: return call.Return(std::atan2(x, y));
    case MathMethod::Tan: return call.Return(std::tan(x));
    case MathMethod::Exp: return call.Return(Math::Exp(x));
    case MathMethod::Log: return call.Return(Math::Log(x));
    case MathMethod::Sqrt: return call.Return(std::sqrt(x));
    case MathMethod::Round: return call.Return(Num::RoundHalfUp(x));
    case MathMethod::Random: return call.Return(Random::Shared().NextFraction());
    case MathMethod::Floor: return call.Return(std::floor(x));
    case MathMethod::Ceil: return call.Return(std::ceil(x));
    case MathMethod::Atan: return call.Return(std::atan(x));
    case MathMethod::Asin: return call.Return(Math::Asin(x));
    case MathMethod::Acos: return call.Return(Math::Acos(x));
    case MathMethod::Pow: return call.Return(Math::Pow(x, y));
    case MathMethod::IsNaN: return call.Return(std::isnan(x));
    case MathMethod::IsFinite: return call.Return(std::isfinite(x));
  }
}

}  // namespace lirra
