// The actions that read, write, delete and list the members of an object.
#include <array>
#include <span>
#include <vector>

#include "debugger/debugger_client.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"
#include "script/interpreter/actions/case_warnings.h"
#include "script/objects/function_object.h"
#include "script/objects/sandbox.h"

namespace lirra {
namespace {

void WarnOfMissingObject(ActionContext& action, ScriptValue member) {
  if (!action.Target() || !action.lastName.IsAtom()) return;
  action.player.Warn(WarningLevel::Minor, Warning::MemberOfMissingObject, action.lastName.ToCString(),
                     member.ToCString());
  action.lastName = member;
}

void OpGetMember(ActionContext& action) {
  Player& player = action.player;
  const ScriptValue name = action.PopName();
  ScriptObject* object = action.PopObject();
  if (!object) {
    WarnOfMissingObject(action, name);
    return action.Push(ScriptValue::Undefined());
  }
  const MemberLookup member = player.GetMemberForRules(*object, name, action.Version() >= 7, Resolve::Yes);
  if (!member && player.scopeMovie->caseSensitive && HasMemberInOtherCase(player, *object, name)) {
    player.Warn(WarningLevel::Minor, Warning::UndeclaredProperty, name.ToCString());
    player.Warn(WarningLevel::Minor, Warning::NameDiffersInCase);
  }
  action.Push(member.value);
}

void OpSetMember(ActionContext& action) {
  Player& player = action.player;
  const ScriptValue value = action.Pop();
  const ScriptValue name = action.PopName();
  // Mostly an object already.
  const ScriptValue target = action.Pop();
  ScriptObject* object = target.IsObject() ? target.AsObject() : player.ValueToObject(target);
  if (!name.IsNonEmptyAtom()) return;
  if (!object) return WarnOfMissingObject(action, name);
  if (!player.bindings.IsEmpty() && player.ScrollThroughVariable(*object, name, value)) return;
  if (Timeline* clip = object->GetTimeline()) {
    if (const std::optional<ClipProperty> property = player.ClipPropertyIndex(name)) {
      return player.SetClipPropertyValue(clip, *property, value);
    }
  }

  if (FunctionObject* function = value.IsObject() ? value.AsObject()->AsFunction() : nullptr) {
    function->NoteStoredAs(name, *object);
  }
  // What reaches this action is mostly a member that a plain object lacks; the loop replaces the others.
  if (object->AppendIfUnseen(name, value)) return;
  object->PutMember(name, value);
}

void OpDeleteMember(ActionContext& action) {
  const ScriptValue name = action.PopName();
  if (ScriptObject* object = action.PopObject()) return action.PushBool(object->DeleteMember(name));
  const Timeline* target = action.Target() ? action.Target() : action.player.rootMovie;
  const bool triesVariable = target->movie && target->movie->ContentVersion() < 7;
  action.PushBool(triesVariable && action.player.DeleteVariable(action.Target(), name));
}

// The names already listed by one enumeration: open addressing over their addresses, in place for the few
// names of most objects.
class ListedNames {
 public:
  ListedNames() = default;
  ListedNames(const ListedNames&) = delete;
  ListedNames& operator=(const ListedNames&) = delete;

  // False when it was listed before.
  bool Insert(const ScriptString* name) {
    if ((count_ + 1) * 2 > cells_.size()) Grow();
    const size_t mask = cells_.size() - 1;
    for (size_t cell = Hash(name) & mask, step = 1;; cell = (cell + step++) & mask) {
      if (cells_[cell] == name) return false;
      if (!cells_[cell]) {
        cells_[cell] = name;
        ++count_;
        return true;
      }
    }
  }

 private:
  static size_t Hash(const ScriptString* name) {
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15 >> 40);
  }
  void Grow() {
    std::vector<const ScriptString*> old(cells_.begin(), cells_.end());
    grown_.assign(cells_.size() * 2, nullptr);
    cells_ = grown_;
    count_ = 0;
    for (const ScriptString* name : old) {
      if (name) Insert(name);
    }
  }

  std::array<const ScriptString*, 64> inline_{};
  std::vector<const ScriptString*> grown_;
  std::span<const ScriptString*> cells_{inline_};
  size_t count_ = 0;
};

// The loop that follows pops the names, so it meets the members newest first and the child clips last.
void PushMemberNames(ActionContext& action, ScriptValue value) {
  Player& player = action.player;
  const ScriptObject* object = value.IsClipRef() ? player.ValueToObject(value) : value.ObjectOrNull();
  if (!object || !Sandbox::CanAccessObject(player, *object)) return;

  // Every name in the set is also on the stack, which keeps it alive.
  ListedNames listed;
  const auto isNew = [&](ScriptString* name) {
    return listed.Insert(player.scopeMovie->caseSensitive ? name : name->LowerTwin());
  };
  const DisplayObject* clip = object->GetDisplayObject();
  for (const DisplayObject* child = clip ? clip->FirstChild() : nullptr; child;
       child = child->NextSibling()) {
    if (child->Name().IsAtom() && isNew(child->Name().AsString())) action.Push(child->Name());
  }
  for (int visited = 0; object; object = object->GetPrototype()) {
    if (++visited > kPrototypeWalkLimit) return player.ReportStackOverflow(DebugNotice::LookupLimit);
    const auto listSlots = [&](std::span<const PropertySlot> slots) {
      for (const PropertySlot& slot : slots) {
        if (!slot.IsEmpty() && !slot.Has(SlotFlags::DontEnum) && isNew(slot.name)) action.Push(slot.Name());
      }
    };
    listSlots(object->SlotsBeforeElements());
    for (size_t i = 0; i < object->Elements().size(); ++i) {
      const ScriptValue name = player.IntToAtom(static_cast<int32_t>(i));
      if (isNew(name.AsString())) action.Push(name);
    }
    listSlots(object->SlotsAfterElements());
  }
  action.NoteWork(action.stack.Size());
}

void OpEnumerateValue(ActionContext& action) {
  const ScriptValue value = action.Pop();
  action.Push(ScriptValue::Undefined());
  PushMemberNames(action, value);
}

void OpEnumerateVariable(ActionContext& action) {
  const ScriptValue name = action.PopName();
  action.Push(ScriptValue::Undefined());
  if (const VariableLookup variable = action.player.GetVariable(action.Target(), name)) {
    PushMemberNames(action, variable.value);
  } else if (!action.player.quiet) {
    action.player.Warn(WarningLevel::Minor, Warning::EnumerateMissingObject, name.ToCString());
  }
}

}  // namespace

void AddMemberActions(ActionTable& table) {
  table.Set(ActionCode::GetMember, OpGetMember);
  table.Set(ActionCode::SetMember, OpSetMember);
  table.Set(ActionCode::DeleteMember, OpDeleteMember);
  table.Set(ActionCode::EnumerateValue, OpEnumerateValue);
  table.Set(ActionCode::EnumerateVariable, OpEnumerateVariable);
}

}  // namespace lirra
