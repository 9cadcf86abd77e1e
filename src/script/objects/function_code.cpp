#include "script/objects/function_code.h"

#include <algorithm>

#include "player/movie/movie_stream.h"
#include "player/player.h"
#include "script/action_code.h"
#include "script/objects/function_object.h"

namespace lirra {
namespace {

FunctionFlags DecodeFunctionFlags(uint16_t bits) {
  const auto bit = [bits](int number) { return (bits >> number & 1) != 0; };
  return {bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7), bit(8)};
}

bool DeclaresLocals(std::span<const uint8_t> body) {
  for (MovieStream stream(body); !stream.Overran();) {
    const uint8_t code = stream.ReadU8();
    switch (static_cast<ActionCode>(code)) {
      case ActionCode::End: return false;
      case ActionCode::DefineLocalValue:
      case ActionCode::DeclareLocal:
      case ActionCode::DefineFunction:
      case ActionCode::DefineFunctionEx: return true;
      default:
        if (HasPayload(static_cast<ActionCode>(code))) stream.Skip(stream.ReadU16());
    }
  }
  return false;
}

// Whether a new activation may take each named parameter as a bare slot; see FunctionCode::namesPlainLocals.
bool NamesPlainLocals(const Player& player, std::span<const FunctionParameter> parameters) {
  // Beyond these the names are not worth comparing with each other.
  constexpr size_t kMostCompared = 16;
  if (parameters.size() > kMostCompared) return false;
  const auto sameName = [](ScriptValue a, ScriptValue b) {
    return a.IsAtom() && b.IsAtom() && a.AsString()->LowerTwin() == b.AsString()->LowerTwin();
  };
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].registerNumber != 0) continue;
    const ScriptValue name = parameters[i].name;
    if (!name.IsNonEmptyAtom() || name.AsString()->CachedInt()) return false;
    const char16_t initial = name.AsString()->Units().front();
    if (initial == u'_' || initial == u'o' || initial == u'O') return false;
    if (sameName(name, player.names.thisName) || sameName(name, player.names.arguments)) return false;
    for (size_t j = 0; j < i; ++j) {
      if (parameters[j].registerNumber == 0 && sameName(name, parameters[j].name)) return false;
    }
  }
  return true;
}

}  // namespace

FunctionCode* FunctionCode::Parse(Player& player, const BufferRef& payload, bool extended) {
  auto* code = player.gc.New<FunctionCode>();
  MovieStream stream(payload);
  code->extended = extended;
  code->name = player.InternInScope(stream.ReadString());
  const uint16_t declaredCount = stream.ReadU16();
  if (extended) {
    code->registerCount = stream.ReadU8();
    code->flags = DecodeFunctionFlags(stream.ReadU16());
    code->preloads = code->flags.PreloadsAny();
  }

  // Each parameter takes at least a byte.
  const int32_t count = std::clamp<int32_t>(stream.Limit() - stream.Position(), 0, declaredCount);
  if (count > 0) code->parameters_ = player.gc.NewArray<FunctionParameter>(count);
  code->parameterCount_ = code->parameters_ ? count : 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t registerNumber = extended ? stream.ReadU8() : 0;
    const ScriptValue name = player.InternInScope(stream.ReadString());
    if (code->parameters_) code->parameters_[i] = {name, registerNumber};
  }

  const uint16_t bodyLength = stream.ReadU16();
  const int32_t start = std::clamp(payload.end, 0, stream.Limit());
  code->body = {payload.buffer, start, std::min(start + bodyLength, stream.Limit())};
  code->needsActivation = code->NeedsActivation();
  const FunctionFlags& flags = code->flags;
  code->bindsRegistersOnly = !code->needsActivation && flags.suppressArguments && !flags.preloadArguments &&
                             flags.suppressSuper && !flags.preloadSuper && !flags.preloadRoot &&
                             !flags.preloadParent && !flags.preloadGlobal &&
                             std::all_of(code->Parameters().begin(), code->Parameters().end(),
                                         [&](const FunctionParameter& parameter) {
                                           return parameter.registerNumber < code->registerCount;
                                         });
  code->namesThis = !flags.suppressThis || flags.preloadThis;
  code->namesPlainLocals = NamesPlainLocals(player, code->Parameters());
  return code;
}

bool FunctionCode::NeedsActivation() const {
  const bool namesAllBound = (flags.preloadThis || flags.suppressThis) &&
                             (flags.preloadArguments || flags.suppressArguments) &&
                             (flags.preloadSuper || flags.suppressSuper);
  const auto isNamed = [](const FunctionParameter& parameter) { return parameter.registerNumber == 0; };
  return !namesAllBound || std::any_of(Parameters().begin(), Parameters().end(), isNamed) ||
         DeclaresLocals(body.Bytes());
}

void FunctionObject::NoteStoredAs(ScriptValue memberName, ScriptObject& owner) {
  ObjectExtension& ext = OwnExt();
  ext.name = memberName;
  if (owner.AsFunction() && owner.Ext().name->IsAtom()) ext.ownerClassName = owner.Ext().name;
}

}  // namespace lirra
