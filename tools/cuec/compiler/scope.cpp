#include "cuec/compiler/scope.h"

#include <span>

#include "cuec/compiler/intrinsics.h"
#include "script/action_code.h"

namespace lirra::cue {
namespace {

constexpr int kFirstVersionWithRegisters = 7;
constexpr size_t kMaxVariableRegisters = 254;

bool CallsNameLookup(const Node& node) {
  if (!node.Is(Node::Kind::Call) || !node[0].Is(Node::Kind::Name)) return false;
  const Intrinsic* intrinsic = FindIntrinsic(node[0].text);
  return intrinsic && intrinsic->reachesVariables;
}

}  // namespace

Scope::Scope(const Node& block) { Survey(block); }

Scope::Scope(const Node& function, const Scope& outer, int version) : outer_(&outer) {
  const auto parameters = std::span(function.children).first(function.children.size() - 1);
  const Node& body = function.children.back();
  for (const Node& parameter : parameters) declared_.insert(parameter.text);
  Survey(body);

  hasRegisters_ = version >= kFirstVersionWithRegisters && !body.children.empty();
  if (!hasRegisters_ || looksNamesUp_) return;
  PreloadImplicitNames();
  for (const Node& parameter : parameters) Allocate(parameter.text);
  for (const std::string& variable : variables_) Allocate(variable);
}

void Scope::Survey(const Node& node) {
  switch (node.kind) {
    case Node::Kind::Function: return SurveyInnerFunction(node);
    case Node::Kind::Name: mentioned_.insert(node.text); break;
    case Node::Kind::With: looksNamesUp_ = true; break;
    case Node::Kind::Call: looksNamesUp_ |= CallsNameLookup(node); break;
    case Node::Kind::Variable:
      if (declared_.insert(node.text).second) variables_.push_back(node.text);
      break;
    case Node::Kind::Declaration:
      declared_.insert(node[0].text);
      neededByName_.insert(node[0].text);
      break;
    case Node::Kind::Try:
      containsTry_ = true;
      neededByName_.insert(node.text);
      break;
    case Node::Kind::Unary:
      if (node.text == "delete" && node[0].Is(Node::Kind::Name)) neededByName_.insert(node[0].text);
      break;
    default: break;
  }
  for (const Node& child : node.children) Survey(child);
}

void Scope::SurveyInnerFunction(const Node& node) {
  if (node.Is(Node::Kind::Name)) neededByName_.insert(node.text);
  looksNamesUp_ |= CallsNameLookup(node);
  for (const Node& child : node.children) SurveyInnerFunction(child);
}

// In the order in which a call fills the registers. _parent is left out: a clip without a parent would shift
// _global into its register.
void Scope::PreloadImplicitNames() {
  struct Implicit {
    const char* name;
    uint16_t preload, suppress;
  };
  static constexpr Implicit kImplicitNames[] = {
      {"this", FunctionFlag::kPreloadThis, FunctionFlag::kSuppressThis},
      {"arguments", FunctionFlag::kPreloadArguments, FunctionFlag::kSuppressArguments},
      {"super", FunctionFlag::kPreloadSuper, FunctionFlag::kSuppressSuper},
      {"_root", FunctionFlag::kPreloadRoot, 0},
      {"_global", FunctionFlag::kPreloadGlobal, 0},
  };
  for (const Implicit& implicit : kImplicitNames) {
    // Every function has its own this, arguments and super, whatever the functions around it declare.
    const bool isShadowed = implicit.suppress ? declared_.contains(implicit.name) : Declares(implicit.name);
    const bool isUsed = mentioned_.contains(implicit.name) && !isShadowed;
    functionFlags_ |= isUsed ? implicit.preload : implicit.suppress;
    if (isUsed) registers_.push_back({static_cast<uint8_t>(registers_.size() + 1), implicit.name});
  }
}

void Scope::Allocate(const std::string& name) {
  if (neededByName_.contains(name) || RegisterOf(name) || registers_.size() == kMaxVariableRegisters) return;
  registers_.push_back({static_cast<uint8_t>(registers_.size() + 1), name});
}

bool Scope::Declares(const std::string& name) const {
  return declared_.contains(name) || (outer_ && outer_->Declares(name));
}

std::optional<uint8_t> Scope::RegisterOf(const std::string& name) const {
  for (const DebugInfo::Register& candidate : registers_) {
    if (candidate.name == name) return candidate.number;
  }
  return std::nullopt;
}

}  // namespace lirra::cue
