#include "debugger/inspection/object_table.h"

#include "debugger/debugger_client.h"
#include "debugger/link/protocol.h"
#include "net/security/security_context.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

int32_t ObjectTable::IdOf(ScriptObject* object) {
  if (!object) return kNoDebugId;
  int32_t& id = object->OwnExt().debugId;
  if (id == 0 && freeIds_.empty()) {
    id = static_cast<int32_t>(entries_.size());
    entries_.emplace_back();
  } else if (id == 0) {
    id = freeIds_.back();
    freeIds_.pop_back();
  }
  if (Holds(id)) entries_[id] = {object, true};
  return id;
}

ScriptObject* ObjectTable::Find(int32_t id) const {
  if (id != ObjectExtension::kGlobalDebugId)
    return Holds(id) && entries_[id].listed ? entries_[id].object : nullptr;
  const Movie* stopped = player_.debugger->suspension.movie.Get();
  const SecurityContext* context = (stopped ? stopped : player_.rootMovie)->Context();
  return context ? context->GlobalObject() : nullptr;
}

std::vector<ScriptObject*> ObjectTable::All() const {
  std::vector<ScriptObject*> objects;
  for (const Entry& entry : entries_) {
    if (entry.object) objects.push_back(entry.object);
  }
  return objects;
}

void ObjectTable::Unlist(int32_t id) {
  if (Holds(id)) entries_[id].listed = false;
}

void ObjectTable::UnlistAll() {
  for (Entry& entry : entries_) entry.listed = false;
}

void ObjectTable::OnDestroyed(int32_t id) {
  if (!Holds(id)) return;
  entries_[id] = {};
  freeIds_.push_back(id);
}

}  // namespace lirra
