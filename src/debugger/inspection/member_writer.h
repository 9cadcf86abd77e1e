// Describes script values to the debugger, as the member records of its replies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "debugger/link/protocol.h"
#include "script/objects/property_slot.h"

namespace lirra {

class DebugBuffer;
class DebuggerClient;
class ScriptObject;

enum class Getters : bool { Leave, Invoke };

DebugMemberKind MemberKindOf(ScriptValue value);
// An object, or the object of a clip that still exists. Nothing is boxed.
ScriptObject* ObjectBehind(ScriptValue value);
// A function's own name, and the name of any other object's class.
std::string DisplayNameOf(ScriptObject& object);

class MemberWriter {
 public:
  MemberWriter(DebuggerClient& client, DebugBuffer& out) : client_(client), out_(out) {}

  void Write(int32_t parentId, std::string_view name, ScriptValue value, SlotFlags flags = SlotFlags::None);
  // Those of a clip are followed by its children, its properties and its parent.
  void WriteMembersOf(ScriptObject& object, Getters getters);

 private:
  void WriteObject(ScriptObject* object);
  void WriteThroughGetter(ScriptObject& object, ScriptValue name, ScriptValue stored, SlotFlags flags);
  void WriteClipMembers(ScriptObject& object);

  DebuggerClient& client_;
  DebugBuffer& out_;
};

}  // namespace lirra
