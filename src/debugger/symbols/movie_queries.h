// The debugger's requests about movies, which it names by their index. An index without a movie gets an empty
// answer.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

class DebuggerClient;

namespace MovieQueries {

void SendMovieInfo(DebuggerClient& client, uint16_t index);
void SendMovieBytes(DebuggerClient& client, uint16_t index);
void SendSymbolsBytes(DebuggerClient& client, uint16_t index);
void SendConstantPool(DebuggerClient& client, uint16_t index);
// Both keep to the bytes that have arrived, and answer with those.
void SendActionBytes(DebuggerClient& client, uint16_t index, uint32_t offset, uint32_t length);
void WriteActionBytes(DebuggerClient& client, uint16_t index, uint32_t offset,
                      std::span<const uint8_t> bytes);

void SetBreakpoint(DebuggerClient& client, uint32_t location);
void ClearBreakpoint(DebuggerClient& client, uint32_t location);
void ClearAllBreakpoints(DebuggerClient& client);

}  // namespace MovieQueries
}  // namespace lirra
