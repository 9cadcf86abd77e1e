#include "movie_builder/symbols.h"

#include <map>

#include "movie_builder/writer.h"

namespace lirra::build {
namespace {

constexpr uint8_t kSymbolsVersion = 7;
constexpr uint32_t kScriptRecord = 0, kLineRecord = 1, kMovieIdRecord = 3, kRegistersRecord = 5;

}  // namespace

Bytes WriteSymbols(const cue::DebugInfo& info, std::span<const uint8_t> movieId) {
  Writer out;
  out.Chars("KRL").U8(kSymbolsVersion).U32(kMovieIdRecord).Append(movieId);
  std::map<const cue::Source*, uint32_t> scriptIds;
  for (const auto& [offset, where] : info.lines) {
    const auto [script, isNew] = scriptIds.emplace(where.source.get(), scriptIds.size() + 1);
    if (isNew)
      out.U32(kScriptRecord).U32(script->second).U32(0).Text(where.source->name).Text(where.source->text);
    out.U32(kLineRecord).U32(script->second).U32(where.line).U32(offset);
  }
  for (const auto& [offset, registers] : info.registerNames) {
    out.U32(kRegistersRecord).U32(offset).U8(registers.size());
    for (const auto& [number, name] : registers) out.U8(number).Text(name);
  }
  return out.Data();
}

}  // namespace lirra::build
