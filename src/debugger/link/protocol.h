// The numbers on the wire between the player and a debugger. docs/debugger.md gives the payloads.
#pragma once

#include <cstdint>

namespace lirra {

enum class DebugInMessage : uint32_t {
  ZoomIn = 0,
  ZoomOut = 1,
  Zoom100 = 2,
  Home = 3,
  SetQuality = 4,
  TogglePlay = 5,
  ToggleLoop = 6,
  Rewind = 7,
  StepForward = 8,
  StepBack = 9,
  Print = 10,
  SetVariable = 11,
  SetProperty = 12,
  Exit = 13,
  SetFocus = 14,
  Continue = 15,
  Suspend = 16,
  SetBreakpoint = 17,
  ClearBreakpoint = 18,
  ClearAllBreakpoints = 19,
  StepOver = 20,
  StepInto = 21,
  StepOut = 22,
  FrameAck = 23,
  SetSquelch = 24,
  GetMember = 25,
  GetFrame = 26,
  GetOption = 27,
  SetOption = 28,
  SetMemberAttributes = 29,
  ClearMemberAttributes = 30,
  Finish = 31,
  GetMovieBytes = 32,
  GetSymbolsBytes = 33,
  GetMemberInvokingGetters = 34,
  GetBreakState = 35,
  GetActionBytes = 36,
  SetActionBytes = 37,
  GetMovieInfo = 38,
  GetConstantPool = 39,
  GetFunctionInfo = 40,
};

enum class DebugOutMessage : uint32_t {
  MenuState = 0,
  PropertyChanged = 1,
  Exit = 2,
  NewObject = 3,
  RemoveObject = 4,
  Trace = 5,
  TargetNotFound = 6,
  RecursionLimit = 7,
  WithTargetInvalid = 8,
  LookupLimit = 9,
  MemberText = 10,
  DeleteMember = 11,
  Param = 12,
  PlaceObject = 13,
  Script = 14,
  Processed = 15,
  BreakAt = 16,
  Continued = 17,
  Target = 18,
  BreakpointsSet = 19,
  ScriptCount = 20,
  RemoveScript = 21,
  RemoveBreakpoints = 22,
  DebugIdState = 23,
  LoadFailed = 24,
  FrameDone = 25,
  ContentVersion = 26,
  CallStack = 27,
  MemberValue = 28,
  Squelch = 29,
  Members = 30,
  Frame = 31,
  Option = 32,
  MemberAttributes = 33,
  MovieBytes = 34,
  SymbolsBytes = 35,
  Exception = 36,
  ScriptStuck = 39,
  BreakState = 40,
  ActionBytes = 41,
  MovieInfo = 42,
  ConstantPool = 43,
  ConsoleError = 44,
  FunctionInfo = 45,
};

enum class DebugMemberKind : uint16_t { Number, Boolean, String, Object, Clip, Null, Undefined };

// In place of an object id.
inline constexpr int32_t kDebugScopeId = 0;  // The variables that the stopped code sees.
inline constexpr int32_t kNoDebugId = -1;

// In place of a movie index: every movie in a request, and none in a reply.
inline constexpr uint16_t kAnyMovieIndex = 0xFFFF;

}  // namespace lirra
