// The message numbers that the tests use, written down apart from the player's, and their common steps.
#pragma once

#include <cstdint>
#include <string>

#include "support/scripted_debugger.h"

namespace lirra {

namespace In {
enum : uint32_t {
  ZoomIn,
  ZoomOut,
  Zoom100,
  Home,
  SetQuality,
  TogglePlay,
  ToggleLoop,
  Rewind,
  Forward,
  Back,
  Print,
  SetVariable,
  SetProperty,
  Exit,
  SetFocus,
  Continue,
  Suspend,
  SetBreakpoint,
  ClearBreakpoint,
  ClearAllBreakpoints,
  StepOver,
  StepInto,
  StepOut,
  FrameAck,
  SetSquelch,
  GetMember,
  GetFrame,
  GetOption,
  SetOption,
  SetWatch,
  ClearWatch,
  Finish,
  GetMovieBytes,
  GetSymbolsBytes,
  GetWithGetters,
  GetBreakState,
  GetActionBytes,
  SetActionBytes,
  GetMovieInfo,
  GetConstantPool,
  GetFunctionInfo
};
}

namespace Out {
enum : uint32_t {
  MenuState,
  PropertyChanged,
  Exit,
  NewObject,
  RemoveObject,
  Trace,
  TargetNotFound,
  RecursionLimit,
  WithInvalid,
  LookupLimit,
  MemberText,
  DeleteMember,
  Param,
  PlaceObject,
  Script,
  Processed,
  BreakAt,
  Continued,
  Target,
  BreakpointsSet,
  ScriptCount,
  RemoveScript,
  RemoveBreakpoints,
  DebugIdState,
  LoadFailed,
  FrameDone,
  ContentVersion,
  CallStack,
  MemberValue,
  Squelch,
  Members,
  Frame,
  Option,
  Watch,
  MovieBytes,
  SymbolsBytes,
  Exception,
  ScriptStuck = 39,
  BreakState,
  ActionBytes,
  MovieInfo,
  ConstantPool,
  ConsoleError,
  FunctionInfo
};
}

constexpr uint32_t AtLine(uint32_t line, uint32_t script = 1) { return line << 16 | script; }

inline void BreakAtLine(DebuggedPlayer& player, uint32_t line) {
  player.Ask(In::SetBreakpoint, Wire().U32(0).U32(AtLine(line)), Out::BreakpointsSet);
}

// Sends a message that resumes, and gives the line and the reason of the next stop, as in "3 step".
inline std::string StopAfter(DebuggedPlayer& player, uint32_t resume) {
  constexpr const char* kReasons[] = {"none", "breakpoint", "watch", "fault", "request", "step", "script"};
  const uint32_t line = U32At(player.Ask(resume, {}, Out::BreakAt)) >> 16;
  return std::to_string(line) + ' ' +
         kReasons[U32At(player.Ask(In::GetBreakState, {}, Out::BreakState)) & 0xFFFF];
}

inline void TurnOn(DebuggedPlayer& player, const char* option) {
  player.Ask(In::SetOption, Wire().Text(option).Text("on"), Out::Option);
}

inline uint32_t RootId(const DebuggedPlayer& player) { return U32At(player.Heard(Out::PlaceObject).front()); }

// The id of the object in a variable.
inline uint32_t IdIn(DebuggedPlayer& player, const std::string& name) {
  return U32At(player.Ask(In::GetMember, Wire().U32(0).Text(name), Out::Members), name.size() + 9);
}

// A member record up to its value.
inline Wire Record(uint32_t parent, std::string_view name, int kind, int flags = 0) {
  return Wire().U32(parent).Text(name).U16(kind).U16(flags);
}

}  // namespace lirra
