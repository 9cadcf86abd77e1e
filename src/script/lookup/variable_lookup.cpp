// Variables: names, perhaps with a path in front, that are looked for along the scope chain.
#include <algorithm>

#include "script/lookup/scope_objects.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

bool MayHoldPath(ScriptValue name) {
  const std::u16string_view text = name.Chars();
  return std::any_of(text.begin(), text.end(),
                     [](char16_t unit) { return unit == '.' || unit == '/' || unit == ':'; });
}

struct VariableName {
  VariableName(Player& player, ScriptValue fullName) : member(fullName) {
    const size_t separator = player.SplitVariablePath(fullName);
    if (separator == std::u16string_view::npos) return;
    path = ScriptValue::FromString(fullName.AsString()->Substring(0, static_cast<int32_t>(separator)))
               .ToCString();
    member = player.InternWide(fullName.Chars().substr(separator + 1));
  }

  // An empty path leads nowhere.
  ScriptObject* OwnerFrom(Player& player, ScriptObject* scope) const {
    return path ? player.LookupPath(scope, *path) : scope;
  }

  std::optional<std::string> path;
  ScriptValue member;
};

template <typename OwnerFrom>
VariableLookup SearchScopes(Player& player, Timeline* clip, ScriptValue member, Resolve resolve,
                            OwnerFrom ownerFrom) {
  const bool caseSensitive = Running::IsCaseSensitive(player);
  for (ScriptObject* scope : ScopeObjects(player, clip)) {
    ScriptObject* owner = ownerFrom(scope);
    if (!owner) continue;
    if (const MemberLookup lookup = player.GetMemberForRules(*owner, member, caseSensitive, resolve))
      return {lookup, owner};
  }
  return {};
}

[[gnu::noinline]] VariableLookup GetVariableByPath(Player& player, Timeline* clip, ScriptValue name,
                                                   Resolve resolve) {
  if (!player.LegacyRulesInForce() && TargetPath::IsSlashPath(name.Chars())) {
    if (Timeline* target = player.FindTargetChecked(clip, name.ToCString())) {
      return {{.value = MakeValue(player, target), .found = true}};
    }
  }
  const VariableName variable(player, name);
  return SearchScopes(player, clip, variable.member, resolve,
                      [&](ScriptObject* scope) { return variable.OwnerFrom(player, scope); });
}

}  // namespace

[[gnu::flatten]] VariableLookup Player::GetVariable(Timeline* clip, ScriptValue name, Resolve resolve) {
  if (MayHoldPath(name)) return GetVariableByPath(*this, clip, name, resolve);
  return SearchScopes(*this, clip, name, resolve, [](ScriptObject* scope) { return scope; });
}

std::optional<std::string> Player::GetVariableText(Timeline* clip, ScriptValue name) {
  const VariableLookup lookup = GetVariable(clip, name);
  return lookup ? std::optional(ValueToText(lookup.value)) : std::nullopt;
}

std::optional<std::string> Player::GetVariableTextByName(Timeline* clip, std::string_view name) {
  return GetVariableText(clip, InternInScope(name));
}

bool Player::DeleteVariable(Timeline* clip, ScriptValue name) {
  const VariableName variable(*this, name);
  for (ScriptObject* scope : ScopeObjects(*this, clip)) {
    ScriptObject* owner = variable.OwnerFrom(*this, scope);
    if (owner && owner->FindSlot(variable.member)) return owner->DeleteMember(variable.member);
  }
  return false;
}

}  // namespace lirra
