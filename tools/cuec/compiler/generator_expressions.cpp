#include <cmath>

#include "cuec/compiler/generator.h"
#include "cuec/compiler/intrinsics.h"

namespace lirra::cue {
namespace {

struct BinaryAction {
  std::string_view spelling;
  ActionCode code;
  bool isNegated = false;
};

const BinaryAction& BinaryActionOf(std::string_view spelling) {
  static constexpr BinaryAction kActions[] = {
      {"+", ActionCode::AddValues},
      {"-", ActionCode::Subtract},
      {"*", ActionCode::Multiply},
      {"/", ActionCode::Divide},
      {"%", ActionCode::Modulo},
      {"&", ActionCode::BitAnd},
      {"|", ActionCode::BitOr},
      {"^", ActionCode::BitXor},
      {"<<", ActionCode::ShiftLeft},
      {">>", ActionCode::ShiftRight},
      {">>>", ActionCode::ShiftRightUnsigned},
      {"<", ActionCode::LessValues},
      {">=", ActionCode::LessValues, true},
      {">", ActionCode::GreaterValues},
      {"<=", ActionCode::GreaterValues, true},
      {"==", ActionCode::EqualValues},
      {"!=", ActionCode::EqualValues, true},
      {"===", ActionCode::SameTypeEquals},
      {"!==", ActionCode::SameTypeEquals, true},
      {"instanceof", ActionCode::InstanceOf},
  };
  const BinaryAction* action = kActions;
  while (action->spelling != spelling) ++action;
  return *action;
}

unsigned IntegerOperand(const Node& node, unsigned maximum) {
  if (!node.Is(Node::Kind::Number) || node.number < 0 || node.number > maximum ||
      node.number != std::trunc(node.number)) {
    throw CompileError(node.where, "expected a literal from 0 to " + std::to_string(maximum));
  }
  return static_cast<unsigned>(node.number);
}

}  // namespace

std::optional<uint8_t> Generator::RegisterOf(const Node& node) const {
  return node.Is(Kind::Name) ? scope_.RegisterOf(node.text) : std::nullopt;
}

void Generator::EmitValue(const Node& node) {
  switch (node.kind) {
    case Kind::Number: return out_.PushNumber(node.number);
    case Kind::Text: return out_.PushText(node.text);
    case Kind::Boolean: return out_.PushBoolean(node.number != 0);
    case Kind::Null: return out_.PushNull();
    case Kind::Name: return EmitName(node.text);
    case Kind::Array: EmitReversedWithCount(node.children); return out_.Emit(ActionCode::MakeArray);
    case Kind::Object:
      for (const Node& child : node.children) EmitValue(child);
      out_.PushNumber(node.children.size() / 2);
      return out_.Emit(ActionCode::MakeObject);
    case Kind::Function: return EmitFunction(node);
    case Kind::Member:
      EmitValue(node[0]);
      EmitValue(node[1]);
      return out_.Emit(ActionCode::GetMember);
    case Kind::Call: return EmitCall(node, Use::Value);
    case Kind::New: return EmitInvocation(node, ActionCode::NewByName, ActionCode::NewByMethod);
    case Kind::Unary: return EmitUnary(node);
    case Kind::PreUpdate:
    case Kind::PostUpdate:
    case Kind::Assign: return EmitAssignment(node, Use::Value);
    case Kind::Binary:
      EmitValue(node[0]);
      EmitValue(node[1]);
      out_.Emit(BinaryActionOf(node.text).code);
      if (BinaryActionOf(node.text).isNegated) out_.Emit(ActionCode::Not);
      return;
    case Kind::Logical: return EmitLogical(node);
    case Kind::Conditional: return EmitConditional(node);
    case Kind::Comma: EmitEffect(node[0]); return EmitValue(node[1]);
    default: return out_.PushUndefined();
  }
}

void Generator::EmitEffect(const Node& node) {
  switch (node.kind) {
    case Kind::Call: return EmitCall(node, Use::Effect);
    case Kind::PreUpdate:
    case Kind::PostUpdate:
    case Kind::Assign: return EmitAssignment(node, Use::Effect);
    case Kind::Comma: EmitEffect(node[0]); return EmitEffect(node[1]);
    default: EmitValue(node); return out_.Emit(ActionCode::Pop);
  }
}

// Goes to the target when the truth of the condition equals `when`.
void Generator::EmitBranch(const Node& condition, bool when, Label target) {
  if (condition.Is(Kind::Unary) && condition.text == "!") return EmitBranch(condition[0], !when, target);
  if (condition.Is(Kind::Logical)) {
    const bool decidingValue = condition.text == "||";
    const Label decided = decidingValue == when ? target : out_.NewLabel();
    EmitBranch(condition[0], decidingValue, decided);
    EmitBranch(condition[1], when, target);
    if (decided != target) out_.Bind(decided);
    return;
  }
  if (condition.Is(Kind::Binary)) {
    const BinaryAction& action = BinaryActionOf(condition.text);
    EmitValue(condition[0]);
    EmitValue(condition[1]);
    out_.Emit(action.code);
    when = when != action.isNegated;
  } else {
    EmitValue(condition);
  }
  if (!when) out_.Emit(ActionCode::Not);
  out_.BranchIfTrue(target);
}

void Generator::EmitName(const std::string& name) {
  if (const auto number = scope_.RegisterOf(name)) return out_.PushRegister(*number);
  out_.PushText(name);
  out_.Emit(ActionCode::GetVariable);
}

void Generator::EmitReversedWithCount(std::span<const Node> values) {
  for (auto value = values.rbegin(); value != values.rend(); ++value) EmitValue(*value);
  out_.PushNumber(values.size());
}

void Generator::EmitUnary(const Node& node) {
  const Node& operand = node[0];
  if (node.text == "delete") {
    if (operand.Is(Kind::Name)) out_.PushText(operand.text);
    for (const Node& child : operand.children) EmitValue(child);
    out_.Emit(operand.Is(Kind::Name) ? ActionCode::DeleteVariable : ActionCode::DeleteMember);
  } else if (node.text == "void") {
    EmitEffect(operand);
    out_.PushUndefined();
  } else if (node.text == "-") {
    out_.PushNumber(0);
    EmitValue(operand);
    out_.Emit(ActionCode::Subtract);
  } else if (node.text == "~") {
    EmitValue(operand);
    out_.PushNumber(-1);
    out_.Emit(ActionCode::BitXor);
  } else {
    EmitValue(operand);
    out_.Emit(node.text == "!"   ? ActionCode::Not
              : node.text == "+" ? ActionCode::ToNumber
                                 : ActionCode::TypeName);
  }
}

void Generator::EmitLogical(const Node& node) {
  const Label end = out_.NewLabel();
  EmitValue(node[0]);
  out_.Emit(ActionCode::DuplicateTop);
  if (node.text == "&&") out_.Emit(ActionCode::Not);
  out_.BranchIfTrue(end);
  out_.Emit(ActionCode::Pop);
  EmitValue(node[1]);
  out_.Bind(end);
}

void Generator::EmitConditional(const Node& node) {
  const Label otherwise = out_.NewLabel(), end = out_.NewLabel();
  EmitBranch(node[0], false, otherwise);
  EmitValue(node[1]);
  out_.Jump(end);
  out_.Bind(otherwise);
  EmitValue(node[2]);
  out_.Bind(end);
}

// Serves =, the compound assignments, ++ and --. A setter or watcher that the store sets off runs with
// registers of its own, so the value of the expression can wait in the scratch register.
void Generator::EmitAssignment(const Node& node, Use use) {
  const bool givesOldValue = use == Use::Value && node.Is(Kind::PostUpdate);
  EmitAssignmentStart(node[0], !node.text.empty());
  if (givesOldValue) {
    out_.Emit(ActionCode::ToNumber);
    out_.CopyToRegister(Scope::kScratchRegister);
  }
  if (node.Is(Kind::Assign)) {
    EmitValue(node[1]);
    if (!node.text.empty()) out_.Emit(BinaryActionOf(node.text).code);
  } else {
    out_.Emit(node.text == "++" ? ActionCode::Increment : ActionCode::Decrement);
  }
  if (use == Use::Value && !givesOldValue) out_.CopyToRegister(Scope::kScratchRegister);
  EmitStore(node[0]);
  if (use == Use::Value) out_.PushRegister(Scope::kScratchRegister);
}

// Pushes what the store needs below the value, and then the old value. Object and key are evaluated once.
void Generator::EmitAssignmentStart(const Node& target, bool readsOldValue) {
  if (target.Is(Kind::Name)) {
    if (!RegisterOf(target)) out_.PushText(target.text);
    if (readsOldValue) EmitName(target.text);
    return;
  }
  EmitValue(target[0]);
  EmitValue(target[1]);
  if (!readsOldValue) return;
  if (RegisterOf(target[0]) && (RegisterOf(target[1]) || target[1].Is(Kind::Text))) return EmitValue(target);
  out_.CopyToRegister(Scope::kScratchRegister);
  out_.Emit(ActionCode::Pop);
  out_.Emit(ActionCode::DuplicateTop);
  out_.PushRegister(Scope::kScratchRegister);
  out_.Emit(ActionCode::SwapTop);
  out_.PushRegister(Scope::kScratchRegister);
  out_.Emit(ActionCode::GetMember);
}

void Generator::EmitStore(const Node& target) {
  if (const auto number = RegisterOf(target)) {
    out_.CopyToRegister(*number);
    out_.Emit(ActionCode::Pop);
  } else {
    out_.Emit(target.Is(Kind::Name) ? ActionCode::SetVariable : ActionCode::SetMember);
  }
}

void Generator::EmitCall(const Node& node, Use use) {
  const Node& callee = node[0];
  bool givesValue = true;
  const bool mayBeIntrinsic = callee.Is(Kind::Name) && !scope_.Declares(callee.text);
  if (mayBeIntrinsic && EmitStackIntrinsic(callee.text, std::span(node.children).subspan(1), use)) return;
  if (const Intrinsic* intrinsic = mayBeIntrinsic ? FindIntrinsic(callee.text) : nullptr) {
    EmitIntrinsic(*intrinsic, node);
    givesValue = intrinsic->givesValue;
  } else {
    EmitInvocation(node, ActionCode::CallFunction, ActionCode::CallMethod);
  }
  if (givesValue && use == Use::Effect) out_.Emit(ActionCode::Pop);
  if (!givesValue && use == Use::Value) out_.PushUndefined();
}

void Generator::EmitInvocation(const Node& node, ActionCode byName, ActionCode byMember) {
  const Node& callee = node[0];
  EmitReversedWithCount(std::span(node.children).subspan(1));
  if (callee.Is(Kind::Name) && !RegisterOf(callee) && callee.text != "super") {
    out_.PushText(callee.text);
    out_.Emit(byName);
  } else if (callee.Is(Kind::Member)) {
    EmitValue(callee[0]);
    EmitValue(callee[1]);
    out_.Emit(byMember);
  } else {
    // The method without a name is the object itself.
    EmitValue(callee);
    out_.PushText("");
    out_.Emit(byMember);
  }
}

// The intrinsics that are no action: they let a script lay out the stack and the code by hand.
bool Generator::EmitStackIntrinsic(const std::string& name, std::span<const Node> arguments, Use use) {
  if (name == "__top") {
    if (use == Use::Effect) out_.Emit(ActionCode::Pop);
    return true;
  }
  if (name != "__push" && name != "__bytes") return false;
  for (const Node& argument : arguments) {
    if (name == "__push") {
      EmitValue(argument);
    } else {
      out_.EmitByte(IntegerOperand(argument, UINT8_MAX));
    }
  }
  return true;
}

void Generator::EmitIntrinsic(const Intrinsic& intrinsic, const Node& call) {
  const auto arguments = std::span(call.children).subspan(1);
  const size_t operandCount = intrinsic.payload.size();
  const size_t expected = operandCount + intrinsic.stackArguments;
  if (intrinsic.stackArguments != Intrinsic::kAnyCount && arguments.size() != expected) {
    throw CompileError(call.where, std::string(intrinsic.name) + " takes " + std::to_string(expected) +
                                       (expected == 1 ? " argument" : " arguments"));
  }
  for (const Node& argument : arguments.subspan(operandCount)) EmitValue(argument);
  out_.Emit(intrinsic.code);
  if (intrinsic.fixedFlags >= 0) out_.PutU8(intrinsic.fixedFlags);
  for (size_t i = 0; i < operandCount; ++i) {
    if (intrinsic.payload[i] == 'b') {
      out_.PutU8(IntegerOperand(arguments[i], UINT8_MAX));
    } else if (intrinsic.payload[i] == 'w') {
      out_.PutU16(IntegerOperand(arguments[i], UINT16_MAX));
    } else if (arguments[i].Is(Kind::Text)) {
      out_.PutText(arguments[i].text);
    } else {
      throw CompileError(arguments[i].where, "expected a text literal");
    }
  }
}

}  // namespace lirra::cue
