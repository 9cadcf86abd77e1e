// What the debugger hears, unasked, of objects, their members and the clips on the stage.
#include <unordered_set>
#include <vector>

#include "debugger/debugger_client.h"
#include "debugger/inspection/evaluation_scope.h"
#include "debugger/inspection/member_writer.h"
#include "debugger/inspection/object_table.h"
#include "debugger/link/debug_buffer.h"
#include "net/security/security_context.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/accessor_entry.h"
#include "script/objects/function_object.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// The user's settings are none of a debugger's business.
bool IsPlayersOwn(const ScriptObject& object) { return object.Domain() && object.Domain()->IsPrivileged(); }

// A getter may make an object of its own class, whose getters would be reported in turn.
constexpr int kMaxGetterReportNesting = 3;

// Every object that scripts can come to, and those that a debugger has heard of before. This spares the
// player a register of all its objects while no debugger is there. Nothing collected is allocated here.
std::vector<ScriptObject*> FindScriptObjects(Player& player) {
  std::vector<ScriptObject*> objects;
  std::unordered_set<const ScriptObject*> seen;
  const auto add = [&](ScriptObject* object) {
    if (object && !IsPlayersOwn(*object) && seen.insert(object).second) objects.push_back(object);
  };
  player.display->clips.ForEach([&](const Timeline& clip) { add(clip.scriptObject); });
  for (ScriptObject* global : player.security->ListDomainGlobals()) add(global);
  for (ScriptObject* known : player.debugger->Objects().All()) add(known);
  for (size_t i = 0; i < objects.size(); ++i) {
    objects[i]->ForEachSlot([&](const PropertySlot& slot) { add(slot.Value().ObjectOrNull()); });
  }
  return objects;
}

// Clips and global objects are made known by their paths, and a function by the member that holds it.
bool IsAnnouncedAsNew(ScriptObject& object) {
  return !object.GetTimeline() && !object.AsFunction() &&
         object.Ext().debugId != ObjectExtension::kGlobalDebugId;
}

void SendOwnSlots(DebuggerClient& client, ScriptObject& object) {
  object.ForEachSlot([&](const PropertySlot& slot) {
    client.SendPropertyValue(object, slot.Name(), slot.Value(), slot.flags);
  });
}

void ReportGetter(DebuggerClient& client, ScriptObject& object, const ScriptObject& holder,
                  const PropertySlot& slot) {
  const ScriptValue name = slot.Name();
  const SlotFlags flags = slot.flags;
  AccessorEntry* entry = slot.Has(SlotFlags::Accessor) ? holder.FindAccessor(name, true) : nullptr;
  if (!entry) return;
  if (slot.Has(SlotFlags::NeedsVersion8) && client.player.CurrentContentVersion() < 8) entry->DropAccessor();
  ScriptObject* getter = entry->getter->ObjectOrNull();
  if (!getter || !getter->IsCallable()) return;
  const EvaluationScope evaluation(client);
  client.SendPropertyValue(object, name, client.player.InvokeFunction(*getter, &object), flags);
}

}  // namespace

void DebuggerClient::SendGlobals() {
  if (!connected_) return;
  const NoSecurityContextScope unrestricted(player);
  RootedValueVector objects;
  for (ScriptObject* object : FindScriptObjects(player)) {
    if (IsAnnouncedAsNew(*object) && !objects.Push(ScriptValue::FromObjectUnchecked(object))) break;
  }
  for (const ScriptValue object : objects) {
    const int32_t id = objects_->IdOf(object.AsObject());
    if (ReportsObjects()) Send(DebugOutMessage::NewObject, DebugBuffer().U32(id));
  }
  for (const ScriptValue object : objects) SendObjectMembers(*object.AsObject());
  for (Movie* level = player.rootMovie; level; level = level->nextMovie) {
    if (level->load.isBuiltIn) continue;
    if (!level->displayObject) break;
    SendDisplayTree(*level->displayObject);
  }
  for (ScriptObject* global : player.security->ListDomainGlobals()) {
    if (!IsPlayersOwn(*global)) SendObjectMembers(*global);
  }
  Send(DebugOutMessage::PlaceObject, DebugBuffer().U32(ObjectExtension::kGlobalDebugId).Text("_global"));
}

// What is made while the globals are installed is sent with them afterwards.
void DebuggerClient::SendNewObject(ScriptObject& object) {
  if (!ReportsObjects() || player.quiet) return;
  Send(DebugOutMessage::NewObject, DebugBuffer().U32(objects_->IdOf(&object)));
}

void DebuggerClient::SendRemoveObject(ScriptObject& object) {
  const int32_t id = object.Ext().debugId;
  if (ReportsObjects()) Send(DebugOutMessage::RemoveObject, DebugBuffer().U32(id));
  objects_->OnDestroyed(id);
}

void DebuggerClient::SendObjectMembers(ScriptObject& object) {
  if (!ReportsObjects()) return;
  SendOwnSlots(*this, object);
  ReportWatchedProperties(object);
}

void DebuggerClient::SendPropertyValue(ScriptObject& object, ScriptValue name, ScriptValue value,
                                       SlotFlags flags) {
  if (ReportsObjects()) SendPropertyValue(objects_->IdOf(&object), name, value, flags);
}

void DebuggerClient::SendPropertyValue(int32_t parentId, ScriptValue name, ScriptValue value,
                                       SlotFlags flags) {
  if (!ReportsObjects() || (HasAny(flags, SlotFlags::DontEnum) && !options.enumerateOverride)) return;
  const DebugMemberKind kind = MemberKindOf(value);
  DebugBuffer out;
  out.U32(parentId).Text(name.ToUtf8()).U16(static_cast<uint16_t>(kind)).U16(static_cast<uint16_t>(flags));
  switch (kind) {
    case DebugMemberKind::String: return Send(DebugOutMessage::MemberText, out.Text(value.ToUtf8()));
    case DebugMemberKind::Number: out.Double(value.AsNumber()); break;
    case DebugMemberKind::Boolean: out.U8(value.AsBool()); break;
    case DebugMemberKind::Object:
    case DebugMemberKind::Clip: out.U32(objects_->IdOf(ObjectBehind(value))); break;
    case DebugMemberKind::Null:
    case DebugMemberKind::Undefined: break;
  }
  Send(DebugOutMessage::MemberValue, out);
}

void DebuggerClient::SendDeleteMember(ScriptObject& object, ScriptValue name) {
  if (!ReportsObjects() || player.quiet) return;
  Send(DebugOutMessage::DeleteMember, DebugBuffer().U32(objects_->IdOf(&object)).Text(name.ToUtf8()));
}

void DebuggerClient::ReportWatchedProperties(ScriptObject& object) {
  if (!ReportsObjects() || player.quiet || !player.GetGlobalObject(false)) return;
  if (object.Ext().reportingGetters || getterReportNesting_ >= kMaxGetterReportNesting) return;
  object.OwnExt().reportingGetters = true;
  ++getterReportNesting_;
  const ScriptObject* holder = &object;
  for (int links = 0; holder && links < kPrototypeWalkLimit; ++links, holder = holder->GetPrototype()) {
    if (!holder->Ext().accessors) continue;
    holder->ForEachSlot([&](const PropertySlot& slot) { ReportGetter(*this, object, *holder, slot); });
  }
  --getterReportNesting_;
  object.OwnExt().reportingGetters = false;
}

void DebuggerClient::SendPlacedObject(DisplayObject& object) {
  Timeline* clip = object.OwnTimeline();
  if (!clip && object.Is(CharacterType::LevelRoot)) clip = player.FindLevel(object.depth);
  if (!connected_ || !clip) return;
  ScriptObject& script = player.EnsureScriptObject(*clip);
  if (script.Domain() && script.Domain()->IsPrivileged()) return;
  const std::string path = player.GetTargetPath(clip, PathSyntax::Slash);
  Send(DebugOutMessage::PlaceObject, DebugBuffer().U32(objects_->IdOf(&script)).Text(path));
  SendObjectMembers(script);
}

void DebuggerClient::SendDisplayTree(DisplayObject& object) {
  if (object.IsSprite() || object.Is(CharacterType::LevelRoot)) SendPlacedObject(object);
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling())
    SendDisplayTree(*child);
  const Timeline* clip = object.OwnTimeline();
  if (!clip || !clip->scriptObject || (clip->Context() && clip->Context()->IsPrivileged())) return;
  SendOwnSlots(*this, *clip->scriptObject);
}

void DebuggerClient::NotifyClipRemoved(DisplayObject& object) {
  const Timeline* clip = object.OwnTimeline();
  const int32_t id = clip && clip->scriptObject ? clip->scriptObject->Ext().debugId : 0;
  if (id == 0) return;
  if (ReportsObjects()) Send(DebugOutMessage::RemoveObject, DebugBuffer().U32(id));
  objects_->Unlist(id);
}

void DebuggerClient::SendTarget(ScriptObject* activation) {
  if (ReportsObjects() && !player.quiet)
    Send(DebugOutMessage::Target, DebugBuffer().U32(objects_->IdOf(activation)));
}

}  // namespace lirra
