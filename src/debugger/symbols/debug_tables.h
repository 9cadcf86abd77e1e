// What is known about one movie's code for debugging: its sources, where their lines start, the names of
// registers, the breakpoints and the state of stepping. Offsets count from the start of the movie's file.
//
// A location is a line in the high 16 bits and a script in the low ones. Scripts go by serial numbers that
// are unique in the player; the ids in a symbols file only tell apart the scripts of that file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/memory.h"

namespace lirra {

enum class StepMode {
  Into,
  Out,
  Over,
  Continue,
  Finish,  // Takes up the step that the last stop interrupted.
};

struct DebugScript {
  uint32_t bitmap = 0;  // Passed on to the debugger as it is.
  std::string name;
  std::string source;
};

struct RegisterName {
  uint8_t number = 0;
  std::string name;
};

class DebugTables : public Pooled {
 public:
  using BuildId = std::array<uint8_t, 16>;

  static constexpr uint32_t Location(uint32_t script, uint32_t line) {
    return line << 16 | (script & 0xFFFF);
  }

  // Adds the records of a symbols file, as far as they are whole and known. Scripts that are new take their
  // numbers from `nextSerial`. False, with nothing changed, for a file of another kind.
  bool ReadSymbolsFile(std::span<const uint8_t> file, uint32_t& nextSerial);
  // False only when both are known, and differ.
  bool SymbolsIdsAgree() const;

  void AddLine(uint32_t location, int32_t offset);
  size_t LineCount() const { return lineOffsets_.size(); }
  std::optional<int32_t> LineStartAtOrBefore(int32_t offset) const;
  std::optional<int32_t> LineStartAtOrAfter(int32_t offset) const;
  // 0 in front of the first line.
  uint32_t LocationAt(int32_t offset) const;
  std::span<const RegisterName> RegisterNamesAt(int32_t offset) const;

  // False for a line that has no code.
  bool EnableBreakpoints(uint32_t location);
  void DisableBreakpoints(uint32_t location);
  void ClearBreakpoints();
  bool IsBreakpoint(int32_t offset) const { return breakpointOffsets_.contains(offset); }
  size_t BreakpointOffsetCount() const { return breakpointOffsets_.size(); }
  const std::set<uint32_t>& Breakpoints() const { return enabledLines_; }

  std::map<uint32_t, DebugScript> scripts;  // By serial number.
  std::map<uint32_t, uint32_t> serials;     // By the id in the file.
  // Each holds from its offset to the next.
  std::map<int32_t, std::vector<RegisterName>> registerNames;
  std::vector<uint8_t> symbolsFile;
  BuildId movieId{};  // Both are all zeros while unknown.
  BuildId symbolsFileId{};
  bool infoSent = false;

  int stepDepth = 0;       // Above 0, lines stop at this call depth and nearer the top.
  int savedStepDepth = 0;  // The one in force before the last stop.

 private:
  std::map<int32_t, uint32_t> lineStarts_;
  std::unordered_map<uint32_t, std::vector<int32_t>> lineOffsets_;
  std::set<uint32_t> enabledLines_;
  std::unordered_set<int32_t> breakpointOffsets_;
};

}  // namespace lirra
