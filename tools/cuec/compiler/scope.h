// Decides where the variables of one function live. A variable goes into a register only when every use of it
// is plain to see in the function's own body: whatever an inner function mentions, and everything in a
// function that looks names up at run time (with, eval), stays in the activation object under its name.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cuec/compiler/compiler.h"
#include "cuec/compiler/syntax.h"

namespace lirra::cue {

class Scope {
 public:
  // Never given to a variable. Code may use it as long as it calls nothing in between.
  static constexpr uint8_t kScratchRegister = 0;

  // The scope of a whole script, whose variables belong to its clip.
  explicit Scope(const Node& block);
  Scope(const Node& function, const Scope& outer, int version);

  // Whether this or an outer scope declares the name.
  bool Declares(const std::string& name) const;
  std::optional<uint8_t> RegisterOf(const std::string& name) const;

  bool HasRegisters() const { return hasRegisters_; }
  const std::vector<DebugInfo::Register>& Registers() const { return registers_; }
  uint16_t FunctionFlags() const { return functionFlags_; }
  // The names declared with var, in source order, without the parameters.
  const std::vector<std::string>& Variables() const { return variables_; }
  bool ContainsTry() const { return containsTry_; }

 private:
  void Survey(const Node& node);
  void SurveyInnerFunction(const Node& node);
  void PreloadImplicitNames();
  void Allocate(const std::string& name);

  const Scope* outer_ = nullptr;
  std::set<std::string> declared_;
  std::set<std::string> mentioned_;
  std::set<std::string> neededByName_;
  std::vector<std::string> variables_;
  std::vector<DebugInfo::Register> registers_;
  uint16_t functionFlags_ = 0;
  bool hasRegisters_ = false;
  bool looksNamesUp_ = false;
  bool containsTry_ = false;
};

}  // namespace lirra::cue
