#include "cuec/compiler/intrinsics.h"

namespace lirra::cue {
namespace {

using Code = ActionCode;

constexpr int kAny = Intrinsic::kAnyCount;
constexpr bool kValue = true;
constexpr bool kNoValue = false;
constexpr bool kByName = true;

constexpr int kTargetIsClip = 0x40;
constexpr int kLoadsVariables = 0x80;

constexpr Intrinsic kIntrinsics[] = {
    {"__NextFrame", Code::NextFrame, 0},
    {"__PrevFrame", Code::PrevFrame, 0},
    {"__Play", Code::Play, 0},
    {"__Stop", Code::Stop, 0},
    {"__ToggleQuality", Code::ToggleQuality, 0},
    {"__StopAllSounds", Code::StopAllSounds, 0},
    {"__StopDrag", Code::StopDrag, 0},
    {"__DebuggerBreak", Code::DebuggerBreak, 0},
    {"__AddNumbers", Code::AddNumbers, 2, kValue},
    {"__NumericEquals", Code::NumericEquals, 2, kValue},
    {"__NumericLess", Code::NumericLess, 2, kValue},
    {"__LogicalAnd", Code::LogicalAnd, 2, kValue},
    {"__LogicalOr", Code::LogicalOr, 2, kValue},
    {"__TextEquals", Code::TextEquals, 2, kValue},
    {"__TextLess", Code::TextLess, 2, kValue},
    {"__TextGreater", Code::TextGreater, 2, kValue},
    {"__ConcatText", Code::ConcatText, 2, kValue},
    {"__GetClipProperty", Code::GetClipProperty, 2, kValue},
    {"__CastToClass", Code::CastToClass, 2, kValue},
    {"__TextLength", Code::TextLength, 1, kValue},
    {"__TextLengthMultibyte", Code::TextLengthMultibyte, 1, kValue},
    {"__ToInteger", Code::ToInteger, 1, kValue},
    {"__ToNumber", Code::ToNumber, 1, kValue},
    {"__ToText", Code::ToText, 1, kValue},
    {"__RandomInteger", Code::RandomInteger, 1, kValue},
    {"__CharToCode", Code::CharToCode, 1, kValue},
    {"__CodeToChar", Code::CodeToChar, 1, kValue},
    {"__CharToCodeMultibyte", Code::CharToCodeMultibyte, 1, kValue},
    {"__CodeToCharMultibyte", Code::CodeToCharMultibyte, 1, kValue},
    {"__TargetPathOf", Code::TargetPathOf, 1, kValue},
    {"__Increment", Code::Increment, 1, kValue},
    {"__Decrement", Code::Decrement, 1, kValue},
    {"__Substring", Code::Substring, 3, kValue},
    {"__SubstringMultibyte", Code::SubstringMultibyte, 3, kValue},
    {"__GetTimer", Code::GetTimer, 0, kValue},
    {"__Trace", Code::Trace, 1},
    {"__SetTargetFromStack", Code::SetTargetFromStack, 1},
    {"__RemoveClip", Code::RemoveClip, 1},
    {"__CallFrame", Code::CallFrame, 1},
    {"__SetSuperclass", Code::SetSuperclass, 2},
    {"__SetClipProperty", Code::SetClipProperty, 3},
    {"__DuplicateClip", Code::DuplicateClip, 3},
    {"__StartDrag", Code::StartDrag, kAny},
    {"__DeclareInterfaces", Code::DeclareInterfaces, kAny},
    {"__DuplicateTop", Code::DuplicateTop, 0},
    {"__SwapTop", Code::SwapTop, 0},
    {"__Pop", Code::Pop, 0},
    {"__GetVariable", Code::GetVariable, 1, kValue, "", kByName},
    {"__SetVariable", Code::SetVariable, 2, kNoValue, "", kByName},
    {"__DeleteVariable", Code::DeleteVariable, 1, kValue, "", kByName},
    {"__EnumerateVariable", Code::EnumerateVariable, 1, kNoValue, "", kByName},
    {"__GotoFrame", Code::GotoFrame, 0, kNoValue, "w"},
    {"__GotoFrameLabel", Code::GotoFrameLabel, 0, kNoValue, "t"},
    {"__GotoFrameFromStack", Code::GotoFrameFromStack, 1, kNoValue, "bw"},
    {"__SetTargetByName", Code::SetTargetByName, 0, kNoValue, "t"},
    {"__SkipIfFrameNotLoaded", Code::SkipIfFrameNotLoaded, 0, kNoValue, "wb"},
    {"__SkipIfFrameNotLoadedFromStack", Code::SkipIfFrameNotLoadedFromStack, 1, kNoValue, "b"},
    {"__LoadUrl", Code::LoadUrl, 0, kNoValue, "tt"},
    {"__LoadUrlFromStack", Code::LoadUrlFromStack, 2, kNoValue, "b"},
    {"__IgnoredByte", Code::IgnoredByte, 0, kNoValue, "b"},

    {"trace", Code::Trace, 1},
    {"play", Code::Play, 0},
    {"stop", Code::Stop, 0},
    {"nextFrame", Code::NextFrame, 0},
    {"prevFrame", Code::PrevFrame, 0},
    {"stopAllSounds", Code::StopAllSounds, 0},
    {"stopDrag", Code::StopDrag, 0},
    {"getTimer", Code::GetTimer, 0, kValue},
    {"random", Code::RandomInteger, 1, kValue},
    {"int", Code::ToInteger, 1, kValue},
    {"targetPath", Code::TargetPathOf, 1, kValue},
    {"eval", Code::GetVariable, 1, kValue, "", kByName},
    {"removeMovieClip", Code::RemoveClip, 1},
    {"gotoAndStop", Code::GotoFrameFromStack, 1, kNoValue, "", false, 0},
    {"gotoAndPlay", Code::GotoFrameFromStack, 1, kNoValue, "", false, GotoFlag::kPlay},
    {"getURL", Code::LoadUrlFromStack, 2, kNoValue, "", false, 0},
    {"loadMovie", Code::LoadUrlFromStack, 2, kNoValue, "", false, kTargetIsClip},
    {"loadVariables", Code::LoadUrlFromStack, 2, kNoValue, "", false, kTargetIsClip | kLoadsVariables},
};

}  // namespace

const Intrinsic* FindIntrinsic(std::string_view name) {
  for (const Intrinsic& intrinsic : kIntrinsics) {
    if (intrinsic.name == name) return &intrinsic;
  }
  return nullptr;
}

}  // namespace lirra::cue
