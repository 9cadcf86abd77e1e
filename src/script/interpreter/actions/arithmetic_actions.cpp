// Arithmetic, logic and comparisons on values of any kind. The second operand is on top and is converted
// first.
#include <algorithm>
#include <functional>

#include "foundation/numbers/int_conversion.h"
#include "foundation/numbers/num.h"
#include "foundation/numbers/random.h"
#include "platform/clock.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"

namespace lirra {
namespace {

template <class Operation>
void OpOnNumbers(ActionContext& action) {
  const double b = action.PopNumber();
  action.PushNumber(Operation()(action.PopNumber(), b));
}

void OpDivide(ActionContext& action) {
  const double divisor = action.PopNumber();
  if (divisor != 0 || !action.frame->legacy) return action.PushNumber(action.PopNumber() / divisor);
  action.Pop();
  action.PushText("#ERROR#");
}

void OpModulo(ActionContext& action) {
  const double divisor = action.PopNumber();
  action.PushNumber(Num::Mod(action.PopNumber(), divisor));
}

template <int kStep>
void OpAddStep(ActionContext& action) {
  action.PushNumber(action.PopNumber() + kStep);
}

template <class Operation>
void OpOnIntegers(ActionContext& action) {
  const int32_t b = action.PopInt32();
  action.PushInt(Operation()(action.PopInt32(), b));
}

struct LeftShift {
  int32_t operator()(int32_t a, int32_t count) const { return a << (count & 31); }
};

// Even the logical shift gives a signed result.
template <class Word>
struct RightShift {
  int32_t operator()(Word a, int32_t count) const { return static_cast<int32_t>(a >> (count & 31)); }
};

// An object whose conversion gives another object stays as it is.
ScriptValue AsAddend(ActionContext& action, ScriptValue value) {
  if (!value.IsObject()) return value;
  const PrimitiveHint hint = action.Version() < 6 ? PrimitiveHint::ValueOf : PrimitiveHint::ByObject;
  const ScriptValue primitive = action.player.ToPrimitive(value, hint);
  return primitive.IsObject() ? value : primitive;
}

void OpAddValues(ActionContext& action) {
  Player& player = action.player;
  ScriptValue b = action.Pop();
  ScriptValue a = action.Pop();
  b = AsAddend(action, b);
  a = AsAddend(action, a);
  if (!a.IsString() && !b.IsString()) {
    const double x = a.ToNumber(player);
    return action.PushNumber(x + b.ToNumber(player));
  }
  ScriptString* left = player.ValueToScriptString(a);
  ScriptString* right = player.ValueToScriptString(b);
  ScriptString* sum = ScriptString::Concat(left, right);
  if (sum) {
    action.NoteWork(sum->Length());
  } else if (int64_t{left->Length()} + right->Length() > ScriptString::kMaxLength) {
    player.Warn(WarningLevel::Serious, Warning::StringTooLong, ScriptString::kMaxLength);
  }
  action.Push(ScriptValue::FromString(sum));
}

template <class Relation>
void OpCompareNumbers(ActionContext& action) {
  const double b = action.PopNumber();
  action.FinishComparison(Relation()(action.PopNumber(), b));
}

template <class Connective>
void OpCombineBooleans(ActionContext& action) {
  const bool b = action.PopBool();
  action.FinishComparison(Connective()(action.PopBool(), b));
}

void FinishLessThan(ActionContext& action, ScriptValue a, ScriptValue b) {
  const std::optional<bool> less = action.player.LessThan(a, b);
  less ? action.FinishComparison(*less) : action.Push(ScriptValue::Undefined());
}

void OpLessValues(ActionContext& action) {
  const ScriptValue b = action.Pop();
  FinishLessThan(action, action.Pop(), b);
}

void OpGreaterValues(ActionContext& action) {
  const ScriptValue b = action.Pop();
  FinishLessThan(action, b, action.Pop());
}

void OpEqualValues(ActionContext& action) {
  ScriptValue b = action.Pop();
  ScriptValue a = action.Pop();
  if (action.Version() < 6) {
    b = AsAddend(action, b);
    a = AsAddend(action, a);
  }
  action.FinishComparison(action.player.LooseEquals(a, b));
}

void OpSameTypeEquals(ActionContext& action) {
  const ScriptValue b = action.Pop();
  const ScriptValue a = action.Pop();
  action.FinishComparison(ScriptValue::SameType(a, b) && action.player.LooseEquals(a, b));
}

void OpRandomInteger(ActionContext& action) {
  const double limit = action.PopNumber();
  action.PushInt(Random::Shared().Below(limit > INT32_MAX ? INT32_MAX : TruncateToInt32(limit)));
}

void OpGetTimer(ActionContext& action) { action.PushInt(Clock::NowMs() - action.player.constructionTime); }

}  // namespace

void AddArithmeticActions(ActionTable& table) {
  table.Set(ActionCode::AddNumbers, OpOnNumbers<std::plus<>>);
  table.Set(ActionCode::Subtract, OpOnNumbers<std::minus<>>);
  table.Set(ActionCode::Multiply, OpOnNumbers<std::multiplies<>>);
  table.Set(ActionCode::Divide, OpDivide);
  table.Set(ActionCode::Modulo, OpModulo);
  table.Set(ActionCode::Increment, OpAddStep<1>);
  table.Set(ActionCode::Decrement, OpAddStep<-1>);
  table.Set(ActionCode::AddValues, OpAddValues);

  table.Set(ActionCode::BitAnd, OpOnIntegers<std::bit_and<>>);
  table.Set(ActionCode::BitOr, OpOnIntegers<std::bit_or<>>);
  table.Set(ActionCode::BitXor, OpOnIntegers<std::bit_xor<>>);
  table.Set(ActionCode::ShiftLeft, OpOnIntegers<LeftShift>);
  table.Set(ActionCode::ShiftRight, OpOnIntegers<RightShift<int32_t>>);
  table.Set(ActionCode::ShiftRightUnsigned, OpOnIntegers<RightShift<uint32_t>>);

  table.Set(ActionCode::NumericEquals, OpCompareNumbers<std::equal_to<>>);
  table.Set(ActionCode::NumericLess, OpCompareNumbers<std::less<>>);
  table.Set(ActionCode::LogicalAnd, OpCombineBooleans<std::logical_and<>>);
  table.Set(ActionCode::LogicalOr, OpCombineBooleans<std::logical_or<>>);
  table.Set(ActionCode::Not, [](ActionContext& action) { action.PushBool(!action.PopBool()); });
  table.Set(ActionCode::LessValues, OpLessValues);
  table.Set(ActionCode::GreaterValues, OpGreaterValues);
  table.Set(ActionCode::EqualValues, OpEqualValues);
  table.Set(ActionCode::SameTypeEquals, OpSameTypeEquals);

  table.Set(ActionCode::ToInteger, [](ActionContext& action) { action.PushInt(action.PopInt32()); });
  table.Set(ActionCode::ToNumber, [](ActionContext& action) { action.PushNumber(action.PopNumber()); });
  table.Set(ActionCode::RandomInteger, OpRandomInteger);
  table.Set(ActionCode::GetTimer, OpGetTimer);
}

}  // namespace lirra
