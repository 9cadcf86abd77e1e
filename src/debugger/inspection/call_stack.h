// The chain of calls that has led to a stop, innermost first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lirra {

class DebugTables;
class DebuggerClient;
class Player;
class RunFrame;

// Those of the movie whose file holds the frame's code. Null without either.
const DebugTables* DebugTablesOf(const Player& player, const RunFrame& frame);

struct CallStack {
  struct Entry {
    uint32_t location = 0;
    int32_t thisId = 0;       // A frame without a "this" has its caller's.
    std::string description;  // As in "Shape::move(x, y)"; empty unless it runs a function that has a name.
  };

  // `location` is that of the stop.
  static CallStack Describe(DebuggerClient& client, uint32_t location);

  std::vector<Entry> entries;
  std::string text;    // The descriptions, a line each.
  int32_t thisId = 0;  // The innermost frame's own.
};

}  // namespace lirra
