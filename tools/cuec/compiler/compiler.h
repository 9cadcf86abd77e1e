// Compiles CueScript to one block of actions. The same source gives the same actions in every content
// version, except that texts go through a constant table from version 5 and functions keep their variables in
// registers from version 7. docs/cuescript.md describes the language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cuec/compiler/source.h"

namespace lirra::cue {

struct Node;

// What a debugger needs to know about code. Offsets count from the start of whatever holds the code.
struct DebugInfo {
  struct Line {
    size_t offset;
    Location where;
  };
  struct Register {
    uint8_t number;
    std::string name;
  };
  // The names that hold from this offset up to the next such record.
  struct RegisterNames {
    size_t offset;
    std::vector<Register> registers;
  };

  // Adds the records of code that was placed at `offset`.
  void Append(const DebugInfo& other, size_t offset);

  std::vector<Line> lines;
  std::vector<RegisterNames> registerNames;
};

struct Actions {
  std::vector<uint8_t> bytes;  // including the end action
  DebugInfo debugInfo;
};

// These throw CompileError.
Actions Compile(const Node& block, int version);
Actions Compile(Source source, int version);

}  // namespace lirra::cue
