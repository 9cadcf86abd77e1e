#include "debugger/inspection/inspector.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <optional>

#include "debugger/inspection/call_stack.h"
#include "debugger/inspection/evaluation_scope.h"
#include "debugger/inspection/object_table.h"
#include "debugger/link/debug_buffer.h"
#include "debugger/symbols/debug_tables.h"
#include "foundation/text/c_str.h"
#include "foundation/values/number_text.h"
#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/interpreter/movie_context_guard.h"
#include "script/objects/function_object.h"

namespace lirra::Inspector {
namespace {

// The variables that a frame keeps in registers, by the names that the symbols file gives them.
class RegisterVariables {
 public:
  RegisterVariables(Player& player, const RunFrame* frame) {
    if (!frame) return;
    registers_ = frame->registers.empty() ? player.run.globalRegisters : frame->registers;
    if (const DebugTables* tables = DebugTablesOf(player, *frame))
      names_ = tables->RegisterNamesAt(frame->debugOffset);
  }

  std::span<const RegisterName> Names() const { return names_; }
  const RegisterName* Find(std::string_view name) const {
    const auto found =
        std::find_if(names_.begin(), names_.end(), [&](const auto& r) { return r.name == name; });
    return found != names_.end() ? &*found : nullptr;
  }
  // Null for a register that the frame does not have.
  ScriptValue* Cell(const RegisterName& variable) const {
    return variable.number < registers_.size() ? &registers_[variable.number] : nullptr;
  }

 private:
  std::span<const RegisterName> names_;
  std::span<ScriptValue> registers_;
};

// The order of a frame's records is how the debugger tells locals from parameters: "arguments" lies between.
class FrameWriter {
 public:
  FrameWriter(DebuggerClient& client, DebugBuffer& out, const RunFrame& frame)
      : writer_(client, out),
        frame_(frame),
        variables_(client.player, &frame),
        id_(client.Objects().IdOf(frame.activation)) {
    if (!frame.function) return;
    for (const FunctionParameter& parameter : frame.function->code->Parameters()) {
      if (parameter.registerNumber != 0) holdsParameter_.set(parameter.registerNumber);
    }
  }

  void Write() {
    writer_.Write(id_, "frame", ScriptValue::FromObjectUnchecked(frame_.activation));
    if (id_ == ObjectExtension::kGlobalDebugId) return;
    bool hasSlots = false;
    bool localsWritten = false;
    frame_.activation->ForEachSlot([&](const PropertySlot& slot) {
      hasSlots = true;
      const std::string name = slot.Name().ToUtf8();
      if (!localsWritten && (name == kArguments || variables_.Find(name))) {
        localsWritten = true;
        WriteRegisters(false);
        WriteArgumentCount(name == kArguments ? frame_.arguments.size() : holdsParameter_.count());
        if (name == kArguments) return;
      }
      writer_.Write(id_, name, slot.Value(), slot.flags);
    });
    if (!hasSlots) WriteRegisters(false);
    if (!localsWritten) WriteArgumentCount(holdsParameter_.count());
    WriteRegisters(true);
  }

 private:
  static constexpr std::string_view kArguments = "arguments";

  void WriteArgumentCount(size_t count) {
    writer_.Write(id_, kArguments, ScriptValue::FromSmallInt(static_cast<int32_t>(count)));
  }

  void WriteRegisters(bool parameters) {
    for (const RegisterName& variable : variables_.Names()) {
      const ScriptValue* cell = variables_.Cell(variable);
      if (cell && holdsParameter_[variable.number] == parameters) writer_.Write(id_, variable.name, *cell);
    }
  }

  MemberWriter writer_;
  const RunFrame& frame_;
  const RegisterVariables variables_;
  const int32_t id_;
  std::bitset<UINT8_MAX + 1> holdsParameter_;
};

Timeline* StoppedClip(const Player& player) {
  return player.runFrames.Top() ? player.runFrames.Top()->Target() : nullptr;
}

// Names follow the rules of the stopped code.
Movie& StoppedMovie(const Player& player) {
  const RunFrame* frame = player.runFrames.Top();
  return frame && frame->clip && frame->clip->movie ? *frame->clip->movie : *player.rootMovie;
}

std::optional<ScriptValue> ReadVariable(DebuggerClient& client, std::string_view name) {
  Player& player = client.player;
  const RegisterVariables variables(player, player.runFrames.Top());
  const RegisterName* variable = variables.Find(name);
  if (const ScriptValue* cell = variable ? variables.Cell(*variable) : nullptr) return *cell;

  const EvaluationScope evaluation(client);
  const Movie* suspended = client.suspension.movie.Get();
  const SecurityScope scope(player, (suspended ? suspended : player.rootMovie)->Context());
  const VariableLookup found = player.GetVariable(StoppedClip(player), player.InternInScope(name));
  return found ? std::optional(found.value) : std::nullopt;
}

std::optional<ScriptValue> ReadMember(DebuggerClient& client, ScriptObject& object, std::string_view name,
                                      Getters getters) {
  if (name.empty()) return ScriptValue::FromObject(&object);
  Player& player = client.player;
  const ScriptValue atom = player.InternInScope(name);
  if (getters == Getters::Invoke) {
    const EvaluationScope evaluation(client);
    if (const MemberLookup member = player.GetMemberForRules(object, atom, player.scopeMovie->caseSensitive))
      return member.value;
  }
  return object.GetOwn(atom);
}

void SetScopeVariable(DebuggerClient& client, std::string_view name, ScriptValue value) {
  Player& player = client.player;
  const ScriptValue atom = player.InternInScope(name);
  const RegisterVariables variables(player, player.runFrames.Top());
  if (const RegisterName* variable = variables.Find(name)) {
    ScriptValue* cell = variables.Cell(*variable);
    if (!cell) return;
    *cell = value;
    client.SendPropertyValue(kDebugScopeId, atom, value, SlotFlags::None);
  } else if (SecurityContext* context = player.rootMovie->Context()) {
    const SecurityScope scope(player, context);
    player.SetVariable(StoppedClip(player), atom, value);
  }
}

}  // namespace

ScriptValue ParseValue(Player& player, std::string_view type, std::string_view text) {
  if (CStr::EqualsNoCase(type, "string"))
    return ScriptValue::FromCString(player.gc, text, player.CurrentContentVersion());
  if (CStr::EqualsNoCase(type, "number"))
    return player.NumberToValue(
        Number::ParseDouble(text, true).value_or(std::numeric_limits<double>::quiet_NaN()));
  if (CStr::EqualsNoCase(type, "boolean")) return ScriptValue::FromBool(CStr::EqualsNoCase(text, "true"));
  return CStr::EqualsNoCase(type, "null") ? ScriptValue::Null() : ScriptValue::Undefined();
}

void SendMembers(DebuggerClient& client, int32_t objectId, std::string_view name, Getters getters) {
  const MovieContextGuard rules(client.player, StoppedMovie(client.player));
  const NoSecurityContextScope unrestricted(client.player);
  ScriptObject* holder = client.Objects().Find(objectId);
  std::optional<ScriptValue> value;
  if (objectId == kDebugScopeId) {
    value = ReadVariable(client, name);
  } else if (holder) {
    value = ReadMember(client, *holder, name, getters);
  }

  DebugBuffer out;
  if (value) {
    MemberWriter writer(client, out);
    writer.Write(objectId, holder && name.empty() ? DisplayNameOf(*holder) : name, *value);
    if (ScriptObject* object = ObjectBehind(*value)) writer.WriteMembersOf(*object, getters);
  }
  client.Send(DebugOutMessage::Members, out);
}

void SendFrame(DebuggerClient& client, uint32_t depth) {
  RunFrame* frame = client.player.runFrames.Top();
  for (uint32_t i = 0; frame && i < depth; ++i) frame = frame->Below();
  if (!frame) return client.Send(DebugOutMessage::Frame, DebugBuffer().U32(kNoDebugId));

  if (!frame->activation) {
    const SecurityScope scope(client.player, frame->context);
    frame->activation = client.player.NewObject();
  }
  DebugBuffer out;
  out.U32(depth).U32(0);
  FrameWriter(client, out, *frame).Write();
  client.Send(DebugOutMessage::Frame, out);
}

void SetVariable(DebuggerClient& client, int32_t objectId, std::string_view name, ScriptValue value) {
  const MovieContextGuard rules(client.player, StoppedMovie(client.player));
  std::optional<EvaluationScope> evaluation;
  if (client.options.invokeSetters) evaluation.emplace(client);
  if (objectId == kDebugScopeId) {
    SetScopeVariable(client, name, value);
  } else if (ScriptObject* object = client.Objects().Find(objectId)) {
    object->SetMemberByName(name, value);
  }
}

}  // namespace lirra::Inspector
