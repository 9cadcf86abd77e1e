// Turns the syntax tree of one script or function into actions. Between statements the operand stack holds
// nothing of ours except the names that the enclosing for-in loops have yet to visit, so whatever leaves such
// a loop early must drop them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cuec/compiler/assembler.h"
#include "cuec/compiler/scope.h"
#include "cuec/compiler/syntax.h"

namespace lirra::cue {

struct Intrinsic;

class Generator {
 public:
  static void EmitScript(Assembler& out, const Node& block);

 private:
  using Kind = Node::Kind;
  using Label = Assembler::Label;

  // Whether an expression must leave its value on the stack.
  enum class Use { Value, Effect };

  // A statement that a break or continue can name or must pass on its way out.
  struct Enclosure {
    enum class Type { Loop, ForIn, Switch, Labeled, TryWithFinally };
    Type type;
    Label breakTarget{};
    Label continueTarget{};
    std::string label;
  };

  Generator(Assembler& out, const Scope& scope) : out_(out), scope_(scope) {}

  // generator_statements.cpp
  void EmitStatement(const Node& node);
  void EmitEnclosed(const Node& node, Enclosure enclosure);
  void EmitBlock(const Node& block);
  void EmitVariable(const Node& node);
  void EmitIf(const Node& node);
  void EmitLoop(const Node& body, const Node& step, const Node& condition, bool testsFirst);
  void EmitForIn(const Node& node);
  void EmitDropRemainingNames();
  void EmitSwitch(const Node& node);
  void EmitLabeled(const Node& node);
  size_t FindJumpTarget(const Node& node) const;
  void EmitBreakOrContinue(const Node& node);
  void EmitReturn(const Node& node);
  void EmitTry(const Node& node);
  void EmitWith(const Node& node);
  void EmitFunction(const Node& function);

  // generator_expressions.cpp
  void EmitValue(const Node& node);
  void EmitEffect(const Node& node);
  void EmitBranch(const Node& condition, bool when, Label target);
  void EmitName(const std::string& name);
  void EmitReversedWithCount(std::span<const Node> values);
  void EmitUnary(const Node& node);
  void EmitLogical(const Node& node);
  void EmitConditional(const Node& node);
  void EmitAssignment(const Node& node, Use use);
  void EmitAssignmentStart(const Node& target, bool readsOldValue);
  void EmitStore(const Node& target);
  void EmitCall(const Node& node, Use use);
  void EmitInvocation(const Node& node, ActionCode byName, ActionCode byMember);
  bool EmitStackIntrinsic(const std::string& name, std::span<const Node> arguments, Use use);
  void EmitIntrinsic(const Intrinsic& intrinsic, const Node& call);
  std::optional<uint8_t> RegisterOf(const Node& node) const;

  Assembler& out_;
  const Scope& scope_;
  std::vector<Enclosure> enclosures_;
};

}  // namespace lirra::cue
