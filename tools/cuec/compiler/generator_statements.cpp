#include <algorithm>
#include <utility>

#include "cuec/compiler/generator.h"

namespace lirra::cue {

void Generator::EmitScript(Assembler& out, const Node& block) {
  const Scope scope(block);
  Generator(out, scope).EmitBlock(block);
}

void Generator::EmitStatement(const Node& node) {
  if (node.Is(Kind::Empty)) return;
  if (node.Is(Kind::Block)) return EmitBlock(node);
  out_.MarkLine(node.where);
  switch (node.kind) {
    case Kind::Declaration: return EmitFunction(node[0]);
    case Kind::Variables:
      for (const Node& variable : node.children) EmitVariable(variable);
      return;
    case Kind::If: return EmitIf(node);
    case Kind::For: EmitStatement(node[0]); return EmitLoop(node[3], node[2], node[1], true);
    case Kind::DoWhile: return EmitLoop(node[0], Node(), node[1], false);
    case Kind::ForIn: return EmitForIn(node);
    case Kind::Switch: return EmitSwitch(node);
    case Kind::Labeled: return EmitLabeled(node);
    case Kind::Break:
    case Kind::Continue: return EmitBreakOrContinue(node);
    case Kind::Return: return EmitReturn(node);
    case Kind::Throw: EmitValue(node[0]); return out_.Emit(ActionCode::Throw);
    case Kind::Try: return EmitTry(node);
    case Kind::With: return EmitWith(node);
    case Kind::Debugger: return out_.Emit(ActionCode::DebuggerBreak);
    default: return EmitEffect(node[0]);
  }
}

void Generator::EmitEnclosed(const Node& node, Enclosure enclosure) {
  enclosures_.push_back(std::move(enclosure));
  EmitStatement(node);
  enclosures_.pop_back();
}

// The functions that a block declares exist before its first statement runs.
void Generator::EmitBlock(const Node& block) {
  for (const Node& statement : block.children) {
    if (statement.Is(Kind::Declaration)) EmitStatement(statement);
  }
  for (const Node& statement : block.children) {
    if (!statement.Is(Kind::Declaration)) EmitStatement(statement);
  }
}

void Generator::EmitVariable(const Node& node) {
  const bool hasValue = !node[0].Is(Kind::Empty);
  if (const auto number = scope_.RegisterOf(node.text)) {
    if (!hasValue) return;
    EmitValue(node[0]);
    out_.CopyToRegister(*number);
    out_.Emit(ActionCode::Pop);
    return;
  }
  out_.PushText(node.text);
  if (hasValue) EmitValue(node[0]);
  out_.Emit(hasValue ? ActionCode::DefineLocalValue : ActionCode::DeclareLocal);
}

void Generator::EmitIf(const Node& node) {
  const Label otherwise = out_.NewLabel(), end = out_.NewLabel();
  EmitBranch(node[0], false, otherwise);
  EmitStatement(node[1]);
  if (!node[2].Is(Kind::Empty)) out_.Jump(end);
  out_.Bind(otherwise);
  EmitStatement(node[2]);
  out_.Bind(end);
}

// The test comes last, so that a pass through the loop takes one branch.
void Generator::EmitLoop(const Node& body, const Node& step, const Node& condition, bool testsFirst) {
  const Label top = out_.NewLabel(), next = out_.NewLabel(), test = out_.NewLabel(), end = out_.NewLabel();
  if (testsFirst) out_.Jump(test);
  out_.Bind(top);
  EmitEnclosed(body, {Enclosure::Type::Loop, end, next});
  out_.Bind(next);
  if (!step.Is(Kind::Empty)) {
    out_.MarkLine(step.where);
    EmitEffect(step);
  }
  out_.Bind(test);
  if (condition.Is(Kind::Empty)) {
    out_.Jump(top);
  } else {
    out_.MarkLine(condition.where);
    EmitBranch(condition, true, top);
  }
  out_.Bind(end);
}

// Enumerating pushes undefined and then all the names.
void Generator::EmitForIn(const Node& node) {
  const Label next = out_.NewLabel(), leave = out_.NewLabel(), end = out_.NewLabel();
  const Node& variable = node[0];
  const std::optional<uint8_t> number = scope_.RegisterOf(variable.text);
  EmitValue(node[1]);
  out_.Emit(ActionCode::EnumerateValue);
  out_.Bind(next);
  out_.CopyToRegister(Scope::kScratchRegister);
  out_.PushUndefined();
  out_.Emit(ActionCode::SameTypeEquals);
  out_.BranchIfTrue(end);
  if (!number) out_.PushText(variable.text);
  out_.PushRegister(Scope::kScratchRegister);
  if (number) {
    out_.CopyToRegister(*number);
    out_.Emit(ActionCode::Pop);
  } else {
    out_.Emit(variable.Is(Kind::Variable) ? ActionCode::DefineLocalValue : ActionCode::SetVariable);
  }
  EmitEnclosed(node[2], {Enclosure::Type::ForIn, leave, next});
  out_.Jump(next);
  out_.Bind(leave);
  EmitDropRemainingNames();
  out_.Bind(end);
}

void Generator::EmitDropRemainingNames() {
  const Label again = out_.NewLabel();
  out_.Bind(again);
  out_.PushUndefined();
  out_.Emit(ActionCode::SameTypeEquals);
  out_.Emit(ActionCode::Not);
  out_.BranchIfTrue(again);
}

// The value stays on the stack during the comparisons and is popped before any body runs.
void Generator::EmitSwitch(const Node& node) {
  const auto cases = std::span(node.children).subspan(1);
  const Label end = out_.NewLabel();
  Label unmatched = end;
  std::vector<Label> bodies;
  EmitValue(node[0]);
  for (const Node& clause : cases) {
    bodies.push_back(out_.NewLabel());
    if (clause[0].Is(Kind::Empty)) {
      unmatched = bodies.back();
      continue;
    }
    const Label differs = out_.NewLabel();
    out_.Emit(ActionCode::DuplicateTop);
    EmitValue(clause[0]);
    out_.Emit(ActionCode::SameTypeEquals);
    out_.Emit(ActionCode::Not);
    out_.BranchIfTrue(differs);
    out_.Emit(ActionCode::Pop);
    out_.Jump(bodies.back());
    out_.Bind(differs);
  }
  out_.Emit(ActionCode::Pop);
  out_.Jump(unmatched);
  for (size_t i = 0; i < cases.size(); ++i) {
    out_.Bind(bodies[i]);
    EmitEnclosed(cases[i][1], {Enclosure::Type::Switch, end});
  }
  out_.Bind(end);
}

void Generator::EmitLabeled(const Node& node) {
  const Label end = out_.NewLabel();
  EmitEnclosed(node[0], {.type = Enclosure::Type::Labeled, .breakTarget = end, .label = node.text});
  out_.Bind(end);
}

size_t Generator::FindJumpTarget(const Node& node) const {
  const auto isLoop = [this](size_t i) {
    return i < enclosures_.size() &&
           (enclosures_[i].type == Enclosure::Type::Loop || enclosures_[i].type == Enclosure::Type::ForIn);
  };
  const bool breaks = node.Is(Kind::Break);
  for (size_t i = enclosures_.size(); i-- > 0;) {
    if (node.text.empty()) {
      if (isLoop(i) || (breaks && enclosures_[i].type == Enclosure::Type::Switch)) return i;
    } else if (enclosures_[i].label == node.text) {
      if (breaks) return i;
      if (isLoop(i + 1)) return i + 1;
    }
  }
  out_.Fail(breaks ? "there is nothing to break out of" : "there is no loop to continue");
}

void Generator::EmitBreakOrContinue(const Node& node) {
  const size_t target = FindJumpTarget(node);
  for (size_t i = enclosures_.size() - 1; i > target; --i) {
    // The player runs a finally block for a return and for a throw, but takes no notice of a jump.
    if (enclosures_[i].type == Enclosure::Type::TryWithFinally) out_.Fail("cannot jump past a finally block");
    if (enclosures_[i].type == Enclosure::Type::ForIn) EmitDropRemainingNames();
  }
  out_.Jump(node.Is(Kind::Break) ? enclosures_[target].breakTarget : enclosures_[target].continueTarget);
}

void Generator::EmitReturn(const Node& node) {
  EmitValue(node[0]);
  const auto openEnumerations = std::ranges::count(enclosures_, Enclosure::Type::ForIn, &Enclosure::type);
  if (openEnumerations > 0) {
    out_.CopyToRegister(Scope::kScratchRegister);
    out_.Emit(ActionCode::Pop);
    for (int i = 0; i < openEnumerations; ++i) EmitDropRemainingNames();
    out_.PushRegister(Scope::kScratchRegister);
  }
  out_.Emit(ActionCode::Return);
}

void Generator::EmitTry(const Node& node) {
  const bool catches = !node[1].Is(Kind::Empty), hasFinally = !node[2].Is(Kind::Empty);
  const Label body = out_.NewLabel(), handler = out_.NewLabel(), finally = out_.NewLabel(),
              end = out_.NewLabel();
  out_.Emit(ActionCode::Try);
  out_.PutU8((catches ? TryFlag::kHasCatch : 0) | (hasFinally ? TryFlag::kHasFinally : 0));
  out_.PutSize(body, handler);
  out_.PutSize(handler, finally);
  out_.PutSize(finally, end);
  out_.PutText(node.text);

  if (hasFinally) enclosures_.push_back({Enclosure::Type::TryWithFinally});
  out_.Bind(body);
  EmitStatement(node[0]);
  if (catches) out_.Jump(finally);
  out_.Bind(handler);
  EmitStatement(node[1]);
  if (hasFinally) enclosures_.pop_back();
  out_.Bind(finally);
  EmitStatement(node[2]);
  out_.Bind(end);
}

void Generator::EmitWith(const Node& node) {
  const Label body = out_.NewLabel(), end = out_.NewLabel();
  EmitValue(node[0]);
  out_.Emit(ActionCode::WithScope);
  out_.PutSize(body, end);
  out_.Bind(body);
  EmitStatement(node[1]);
  out_.Bind(end);
}

void Generator::EmitFunction(const Node& function) {
  const Scope scope(function, scope_, out_.Version());
  const auto parameters = std::span(function.children).first(function.children.size() - 1);
  const Label body = out_.NewLabel(), end = out_.NewLabel();
  out_.Emit(scope.HasRegisters() ? ActionCode::DefineFunctionEx : ActionCode::DefineFunction);
  out_.PutText(function.text);
  out_.PutU16(parameters.size());
  if (scope.HasRegisters()) {
    out_.PutU8(scope.Registers().size() + 1);
    out_.PutU16(scope.FunctionFlags());
  }
  for (const Node& parameter : parameters) {
    if (scope.HasRegisters()) out_.PutU8(scope.RegisterOf(parameter.text).value_or(0));
    out_.PutText(parameter.text);
  }
  out_.PutSize(body, end);

  out_.Bind(body);
  out_.NameRegisters(scope.Registers());
  // A variable belongs to its function even where the var statement has not run.
  for (const std::string& variable : scope.Variables()) {
    if (scope.RegisterOf(variable)) continue;
    out_.PushText(variable);
    out_.Emit(ActionCode::DeclareLocal);
  }
  Generator(out_, scope).EmitBlock(function.children.back());
  // The player looks after a pending throw or return only when it comes to an action, so one must follow.
  if (scope.ContainsTry()) {
    out_.PushUndefined();
    out_.Emit(ActionCode::Return);
  }
  out_.Bind(end);
  out_.NameRegisters(scope_.Registers());
}

}  // namespace lirra::cue
