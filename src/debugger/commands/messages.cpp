// Reads the debugger's messages and has them performed.
#include <tuple>
#include <type_traits>

#include "debugger/commands/playback.h"
#include "debugger/debugger_client.h"
#include "debugger/inspection/focus_properties.h"
#include "debugger/inspection/inspector.h"
#include "debugger/inspection/watch_list.h"
#include "debugger/link/debug_buffer.h"
#include "debugger/link/protocol.h"
#include "debugger/symbols/debug_tables.h"
#include "debugger/symbols/movie_queries.h"
#include "foundation/bytes/byte_reader.h"
#include "player/player.h"

namespace lirra {
namespace {

// Reads a payload as the parameters of a handler, which is called only if all of them are there.
class MessageFields {
 public:
  using Text = std::string_view;
  using CountedBytes = std::span<const uint8_t>;

  explicit MessageFields(std::span<const uint8_t> payload) : reader_(payload) {}

  template <typename Handler>
  void Into(const Handler& handler) {
    Call(handler, &Handler::operator());
  }

 private:
  template <typename Handler, typename... Fields>
  void Call(const Handler& handler, void (Handler::*)(Fields...) const) {
    const std::tuple<Fields...> fields{Read<Fields>()...};  // Braces read from left to right.
    if (reader_.Ok()) std::apply(handler, fields);
  }

  template <typename Field>
  Field Read() {
    if constexpr (std::is_same_v<Field, Text>) {
      return reader_.ReadCString();
    } else if constexpr (std::is_same_v<Field, CountedBytes>) {
      return reader_.ReadBytes(reader_.ReadU32());
    } else if constexpr (std::is_same_v<Field, uint16_t>) {
      return reader_.ReadU16();
    } else {
      return static_cast<Field>(reader_.ReadU32());
    }
  }

  ByteReader reader_;
};

// Each of these ignores the messages of the others.

void HandleMenuMessage(Player& player, DebugInMessage type, MessageFields fields) {
  using enum DebugInMessage;
  switch (type) {
    case ZoomIn: return player.ZoomAtPoint(kZoomInFactor);
    case ZoomOut: return player.ZoomAtPoint(kZoomOutFactor);
    case Zoom100: return player.ViewActualSize();
    case Home: return player.ViewShowAll();
    case SetQuality: return fields.Into([&](std::string_view name) { player.SetQualityByName(name); });
    case TogglePlay: return Playback::TogglePlay(player);
    case ToggleLoop: return Playback::ToggleLoop(player);
    case Rewind: return player.GotoFrameAndRefresh(0);
    case StepForward: return Playback::StepFrames(player, 1);
    case StepBack: return Playback::StepFrames(player, -1);
    case Print: return Playback::Print(player);
    default: return;
  }
}

void HandleSessionMessage(DebuggerClient& client, DebugInMessage type, MessageFields fields) {
  const auto sendOption = [&](std::string_view name) {
    client.Send(DebugOutMessage::Option,
                DebugBuffer().Text(name).Text(DebugOptions::Get(client.player, name)));
  };
  using enum DebugInMessage;
  switch (type) {
    case Exit: return client.Disconnect();
    case FrameAck: return client.AcknowledgeFrame();
    case Continue: client.Continue(); return client.player.ReleaseDebugWait();
    case Suspend: return client.RequestSuspend(SuspendReason::Request);
    case StepOver: return client.Step(StepMode::Over);
    case StepInto: return client.Step(StepMode::Into);
    case StepOut: return client.Step(StepMode::Out);
    case Finish: return client.Step(StepMode::Finish);
    case GetBreakState: return client.SendBreakState();
    case GetOption: return fields.Into(sendOption);
    case SetOption:
      return fields.Into([&](std::string_view name, std::string_view value) {
        DebugOptions::Set(client.player, name, value);
        sendOption(name);
      });
    case SetSquelch:
      return fields.Into([&](uint32_t on) {
        client.options.squelch = on != 0;
        client.Send(DebugOutMessage::Squelch, DebugBuffer().U32(client.options.squelch));
      });
    default: return;
  }
}

void HandleObjectMessage(DebuggerClient& client, DebugInMessage type, MessageFields fields) {
  using enum DebugInMessage;
  using Text = MessageFields::Text;
  switch (type) {
    case GetMember:
    case GetMemberInvokingGetters:
      return fields.Into([&](int32_t id, Text name) {
        Inspector::SendMembers(client, id, name, type == GetMember ? Getters::Leave : Getters::Invoke);
      });
    case GetFrame: return fields.Into([&](uint32_t depth) { Inspector::SendFrame(client, depth); });
    case SetVariable:
      return fields.Into([&](int32_t id, Text name, Text typeName, Text value) {
        Inspector::SetVariable(client, id, name, Inspector::ParseValue(client.player, typeName, value));
      });
    case SetFocus: return fields.Into([&](int32_t id) { client.Focus().SetObject(id); });
    case SetProperty:
      return fields.Into([&](int32_t /*id*/, uint16_t index, Text typeName, Text value) {
        client.Focus().Set(index, Inspector::ParseValue(client.player, typeName, value));
      });
    case SetMemberAttributes:
      return fields.Into([&](uint16_t id, Text name, uint16_t first, uint16_t second) {
        client.Watches().SetMemberAttributes(client, id, name, {first, second});
      });
    case ClearMemberAttributes:
      return fields.Into(
          [&](uint16_t id, Text name) { client.Watches().SetMemberAttributes(client, id, name, {}); });
    default: return;
  }
}

void HandleMovieMessage(DebuggerClient& client, DebugInMessage type, MessageFields fields) {
  using enum DebugInMessage;
  switch (type) {
    case SetBreakpoint:
      return fields.Into([&](uint32_t, uint32_t location) { MovieQueries::SetBreakpoint(client, location); });
    case ClearBreakpoint:
      return fields.Into(
          [&](uint32_t, uint32_t location) { MovieQueries::ClearBreakpoint(client, location); });
    case ClearAllBreakpoints: return MovieQueries::ClearAllBreakpoints(client);
    case GetMovieInfo:
      return fields.Into([&](uint16_t index) { MovieQueries::SendMovieInfo(client, index); });
    case GetMovieBytes:
      return fields.Into([&](uint16_t index) { MovieQueries::SendMovieBytes(client, index); });
    case GetSymbolsBytes:
      return fields.Into([&](uint16_t index) { MovieQueries::SendSymbolsBytes(client, index); });
    case GetConstantPool:
      return fields.Into([&](uint16_t index) { MovieQueries::SendConstantPool(client, index); });
    case GetActionBytes:
      return fields.Into([&](uint16_t index, uint16_t, uint32_t offset, uint32_t length) {
        MovieQueries::SendActionBytes(client, index, offset, length);
      });
    case SetActionBytes:
      return fields.Into([&](uint16_t index, uint16_t, uint32_t offset, MessageFields::CountedBytes bytes) {
        MovieQueries::WriteActionBytes(client, index, offset, bytes);
      });
    case GetFunctionInfo:
      // Symbols files hold nothing about functions, so the list is always empty.
      return fields.Into([&](uint32_t location, uint32_t) {
        client.Send(DebugOutMessage::FunctionInfo, DebugBuffer().U32(location).U32(0));
      });
    default: return;
  }
}

}  // namespace

void DebuggerClient::HandleMessage(uint32_t type, std::span<const uint8_t> payload) {
  // A getter gets its full time, however long the script below it has been stopped.
  player.RestartScriptTime();
  const MessageFields fields(payload);
  HandleMenuMessage(player, DebugInMessage{type}, fields);
  HandleSessionMessage(*this, DebugInMessage{type}, fields);
  HandleObjectMessage(*this, DebugInMessage{type}, fields);
  HandleMovieMessage(*this, DebugInMessage{type}, fields);
}

}  // namespace lirra
