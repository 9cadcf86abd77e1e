// The instruction set of CueScript, shared by the interpreter and the compiler. An action is one code byte;
// from 0x80 up a little-endian 16-bit length and that many payload bytes follow. Every code runs in every
// content version, and a code that is not listed here is skipped together with its payload.
#pragma once

#include <cstdint>

namespace lirra {

enum class ActionCode : uint8_t {
  End = 0x00,
  NextFrame = 0x04,
  PrevFrame = 0x05,
  Play = 0x06,
  Stop = 0x07,
  ToggleQuality = 0x08,
  StopAllSounds = 0x09,
  AddNumbers = 0x0A,
  Subtract = 0x0B,
  Multiply = 0x0C,
  Divide = 0x0D,
  NumericEquals = 0x0E,
  NumericLess = 0x0F,
  LogicalAnd = 0x10,
  LogicalOr = 0x11,
  Not = 0x12,
  TextEquals = 0x13,
  TextLength = 0x14,
  Substring = 0x15,
  Pop = 0x17,
  ToInteger = 0x18,
  GetVariable = 0x1C,
  SetVariable = 0x1D,
  SetTargetFromStack = 0x20,
  ConcatText = 0x21,
  GetClipProperty = 0x22,
  SetClipProperty = 0x23,
  DuplicateClip = 0x24,
  RemoveClip = 0x25,
  Trace = 0x26,
  StartDrag = 0x27,
  StopDrag = 0x28,
  TextLess = 0x29,
  Throw = 0x2A,
  CastToClass = 0x2B,
  DeclareInterfaces = 0x2C,
  RandomInteger = 0x30,
  TextLengthMultibyte = 0x31,
  CharToCode = 0x32,
  CodeToChar = 0x33,
  GetTimer = 0x34,
  SubstringMultibyte = 0x35,
  CharToCodeMultibyte = 0x36,
  CodeToCharMultibyte = 0x37,
  DeleteMember = 0x3A,
  DeleteVariable = 0x3B,
  DefineLocalValue = 0x3C,
  CallFunction = 0x3D,
  Return = 0x3E,
  Modulo = 0x3F,
  NewByName = 0x40,
  DeclareLocal = 0x41,
  MakeArray = 0x42,
  MakeObject = 0x43,
  TypeName = 0x44,
  TargetPathOf = 0x45,
  EnumerateVariable = 0x46,
  AddValues = 0x47,
  LessValues = 0x48,
  EqualValues = 0x49,
  ToNumber = 0x4A,
  ToText = 0x4B,
  DuplicateTop = 0x4C,
  SwapTop = 0x4D,
  GetMember = 0x4E,
  SetMember = 0x4F,
  Increment = 0x50,
  Decrement = 0x51,
  CallMethod = 0x52,
  NewByMethod = 0x53,
  InstanceOf = 0x54,
  EnumerateValue = 0x55,
  DebuggerBreak = 0x5F,
  BitAnd = 0x60,
  BitOr = 0x61,
  BitXor = 0x62,
  ShiftLeft = 0x63,
  ShiftRight = 0x64,
  ShiftRightUnsigned = 0x65,
  SameTypeEquals = 0x66,
  GreaterValues = 0x67,
  TextGreater = 0x68,
  SetSuperclass = 0x69,
  GotoFrame = 0x81,
  LoadUrl = 0x83,
  CopyToRegister = 0x87,
  SetConstantTable = 0x88,
  IgnoredByte = 0x89,
  SkipIfFrameNotLoaded = 0x8A,
  SetTargetByName = 0x8B,
  GotoFrameLabel = 0x8C,
  SkipIfFrameNotLoadedFromStack = 0x8D,
  DefineFunctionEx = 0x8E,
  Try = 0x8F,
  WithScope = 0x94,
  Push = 0x96,
  Jump = 0x99,
  LoadUrlFromStack = 0x9A,
  DefineFunction = 0x9B,
  BranchIfTrue = 0x9D,
  CallFrame = 0x9E,
  GotoFrameFromStack = 0x9F,
};

constexpr bool HasPayload(ActionCode code) { return static_cast<uint8_t>(code) >= 0x80; }

// The type byte of each entry in the payload of Push.
enum class PushType : uint8_t {
  Text = 0,
  Float = 1,
  Null = 2,
  Undefined = 3,
  Register = 4,
  Boolean = 5,
  Double = 6,  // high word first
  Integer = 7,
  Constant8 = 8,
  Constant16 = 9,
};

// Code outside a function with registers of its own shares this many.
inline constexpr int kGlobalRegisterCount = 4;

// The flags of DefineFunctionEx. Preloads fill registers 1, 2, 3... in the order of their bits.
namespace FunctionFlag {
inline constexpr uint16_t kPreloadThis = 0x0001;
inline constexpr uint16_t kSuppressThis = 0x0002;
inline constexpr uint16_t kPreloadArguments = 0x0004;
inline constexpr uint16_t kSuppressArguments = 0x0008;
inline constexpr uint16_t kPreloadSuper = 0x0010;
inline constexpr uint16_t kSuppressSuper = 0x0020;
inline constexpr uint16_t kPreloadRoot = 0x0040;
inline constexpr uint16_t kPreloadParent = 0x0080;
inline constexpr uint16_t kPreloadGlobal = 0x0100;
}  // namespace FunctionFlag

namespace TryFlag {
inline constexpr uint8_t kHasCatch = 0x01;
inline constexpr uint8_t kHasFinally = 0x02;
inline constexpr uint8_t kCatchInRegister = 0x04;
}  // namespace TryFlag

// The flags of GotoFrameFromStack.
namespace GotoFlag {
inline constexpr uint8_t kPlay = 0x01;
inline constexpr uint8_t kHasSceneBias = 0x02;
}  // namespace GotoFlag

}  // namespace lirra
