#include "debugger/symbols/debug_tables.h"

#include <iterator>

namespace lirra {
namespace {

template <typename Map>
const typename Map::value_type* EntryAtOrBefore(const Map& map, int32_t offset) {
  const auto after = map.upper_bound(offset);
  return after == map.begin() ? nullptr : &*std::prev(after);
}

}  // namespace

bool DebugTables::SymbolsIdsAgree() const {
  return movieId == symbolsFileId || movieId == BuildId{} || symbolsFileId == BuildId{};
}

void DebugTables::AddLine(uint32_t location, int32_t offset) {
  lineOffsets_[location].push_back(offset);
  lineStarts_[offset] = location;
}

std::optional<int32_t> DebugTables::LineStartAtOrBefore(int32_t offset) const {
  const auto* line = EntryAtOrBefore(lineStarts_, offset);
  return line ? std::optional(line->first) : std::nullopt;
}

std::optional<int32_t> DebugTables::LineStartAtOrAfter(int32_t offset) const {
  const auto line = lineStarts_.lower_bound(offset);
  return line != lineStarts_.end() ? std::optional(line->first) : std::nullopt;
}

uint32_t DebugTables::LocationAt(int32_t offset) const {
  const auto* line = EntryAtOrBefore(lineStarts_, offset);
  return line ? line->second : 0;
}

std::span<const RegisterName> DebugTables::RegisterNamesAt(int32_t offset) const {
  const auto* names = EntryAtOrBefore(registerNames, offset);
  return names ? names->second : std::span<const RegisterName>();
}

bool DebugTables::EnableBreakpoints(uint32_t location) {
  const auto line = lineOffsets_.find(location);
  if (line == lineOffsets_.end()) return false;
  if (enabledLines_.insert(location).second)
    breakpointOffsets_.insert(line->second.begin(), line->second.end());
  return true;
}

void DebugTables::DisableBreakpoints(uint32_t location) {
  if (enabledLines_.erase(location) == 0) return;
  for (const int32_t offset : lineOffsets_[location]) breakpointOffsets_.erase(offset);
}

void DebugTables::ClearBreakpoints() {
  enabledLines_.clear();
  breakpointOffsets_.clear();
}

}  // namespace lirra
