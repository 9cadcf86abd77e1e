#include "debugger/inspection/watch_list.h"

#include <utility>

#include "debugger/debugger_client.h"
#include "debugger/inspection/member_writer.h"
#include "debugger/inspection/object_table.h"
#include "debugger/link/debug_buffer.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

void WatchList::SetMemberAttributes(DebuggerClient& client, uint16_t objectId, std::string_view name,
                                    WatchWords words) {
  constexpr int32_t kGlobalId = ObjectExtension::kGlobalDebugId;
  ScriptObject* object =
      client.Objects().Find(objectId == static_cast<uint16_t>(kGlobalId) ? kGlobalId : objectId);
  PropertySlot* slot = object ? object->FindSlotByName(name) : nullptr;
  WatchWords previous;
  if (slot) {
    ScriptObject* value = ObjectBehind(slot->Value());
    previous = std::exchange(value ? value->OwnExt().watch : slot->watch, words);
    Remember(*object, slot->Name(), words);
  }
  DebugBuffer out;
  out.U16(slot != nullptr).U16(previous.first).U16(previous.second).U16(words.first).U16(words.second);
  client.Send(DebugOutMessage::MemberAttributes, out.U16(objectId).Text(name));
}

void WatchList::Remember(ScriptObject& object, ScriptValue name, WatchWords words) {
  std::vector<Watch>& watches = byName_[std::u16string(name.Chars())];
  std::erase_if(watches, [&](const Watch& watch) { return !watch.object || watch.object.Get() == &object; });
  if (words.first != 0) watches.push_back({&object, words});
}

WatchWords WatchList::Find(const ScriptObject& object, ScriptValue name) const {
  const auto named = byName_.empty() ? byName_.end() : byName_.find(std::u16string(name.Chars()));
  if (named == byName_.end()) return {};
  const ScriptObject* holder = &object;
  for (int links = 0; holder && links < kPrototypeWalkLimit; ++links, holder = holder->CachedPrototype()) {
    for (const Watch& watch : named->second) {
      if (watch.object.Get() == holder) return watch.words;
    }
  }
  return {};
}

WatchWords DebuggerClient::LookupMemberFlags(ScriptObject& object, ScriptValue name) const {
  return watches_->Find(object, name);
}

void DebuggerClient::CheckWatch(ScriptValue value, ScriptObject& object, ScriptValue name,
                                const PropertySlot* slot, WatchAccess access) {
  uint16_t watched = slot ? slot->watch.first : 0;
  if (const ScriptObject* target = ObjectBehind(value)) {
    watched |= target->Ext().watch.first;
  } else if (!slot) {
    const bool wasChecking = std::exchange(inWatchCheck_, true);
    const ScriptObject* holder =
        player.GetMemberForRules(object, name, player.scopeMovie->caseSensitive).holder;
    inWatchCheck_ = wasChecking;
    if (const PropertySlot* inherited = holder ? holder->FindSlot(name) : nullptr)
      watched = inherited->watch.first;
  }
  if ((watched & static_cast<uint16_t>(access)) != 0) RequestSuspend(SuspendReason::Watch);
}

}  // namespace lirra
