// Variables: names, perhaps with a path in front, that are looked for along the scope chain.
#include "script/lookup/plain_members.h"
#include "script/lookup/scope_objects.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

bool MayHoldPath(ScriptValue name) {
  if (name.IsAtom()) return name.AsString()->HasPathUnits();
  return name.Chars().find_first_of(u".:/") != std::u16string_view::npos;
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
  VariableLookup found;
  VisitScopeObjects(player, clip, [&](ScriptObject& scope) {
    ScriptObject* owner = ownerFrom(&scope);
    if (!owner) return false;
    if (const MemberLookup lookup = player.GetMemberForRules(*owner, member, caseSensitive, resolve))
      found = {lookup, owner};
    return found.found;
  });
  return found;
}

[[gnu::noinline]] VariableLookup SearchScopesFully(Player& player, Timeline* clip, ScriptValue name,
                                                   Resolve resolve) {
  return SearchScopes(player, clip, name, resolve, [](ScriptObject* scope) { return scope; });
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

// Most variables are stored values, which the quick search finds or misses alone.
[[gnu::flatten]] VariableLookup Player::GetVariable(Timeline* clip, ScriptValue name, Resolve resolve) {
  if (MayHoldPath(name)) return GetVariableByPath(*this, clip, name, resolve);
  if (!scopeMovie->caseSensitive || !name.IsAtom()) return SearchScopesFully(*this, clip, name, resolve);
  const ScriptValue atom = name.Direct();
  VariableLookup found;
  PlainMembers::Answer answer = PlainMembers::Answer::Missing;
  VisitScopeObjects(*this, clip, [&](ScriptObject& scope) {
    answer = PlainMembers::Search(*this, scope, atom, resolve, found);
    if (answer == PlainMembers::Answer::Found) found.owner = &scope;
    return answer != PlainMembers::Answer::Missing;
  });
  return answer == PlainMembers::Answer::Unsure ? SearchScopesFully(*this, clip, name, resolve) : found;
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
