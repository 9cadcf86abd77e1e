// The debugger's look at objects, variables and frames, and its changes to them. An object or a member that
// is not known gets an empty answer, and nothing changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "debugger/inspection/member_writer.h"

namespace lirra::Inspector {

// Undefined for a type that is not "string", "number", "boolean" or "null".
ScriptValue ParseValue(Player& player, std::string_view type, std::string_view text);

// The member, and then its own members. An empty name stands for the object itself.
void SendMembers(DebuggerClient& client, int32_t objectId, std::string_view name, Getters getters);
// 0 is the innermost.
void SendFrame(DebuggerClient& client, uint32_t depth);
void SetVariable(DebuggerClient& client, int32_t objectId, std::string_view name, ScriptValue value);

}  // namespace lirra::Inspector
