// The shared objects of one player. It watches the collector for the death of their script objects. Saving
// runs scripts, which a collection must not, so an object that has lost its script object is ended later: at
// the end of the frame, or before anyone can ask for it again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/gc/gc_observer.h"

namespace lirra {

class MediaMessage;
class NetConnection;
class Player;
class ScriptObject;
class SecurityContext;
class SharedObject;
class SharedObjectStore;
struct SharedObjectIdentity;

class SharedObjectList : private GcObserver {
 public:
  explicit SharedObjectList(Player& player);

  // Binds a new shared object to a script object, and reads its file. False when there is no place to keep
  // it, or the script object has one already.
  bool Open(ScriptObject& object, SecurityContext& movie, SharedObjectIdentity identity);
  // Both are null when there is none.
  std::shared_ptr<SharedObject> Find(const SharedObjectIdentity& identity);
  std::shared_ptr<SharedObject> Of(const ScriptObject* object) const;

  // Once a frame: ends what has died, and sends the changes that are due.
  void FlushRemote();
  // Saves and ends them all.
  void CloseAll();
  // The user has answered an object's request for storage.
  void FlushResult(int32_t serial, int64_t neededBytes);

  void HandleMessage(const MediaMessage& message, NetConnection& connection);
  // The connection is about to be destroyed. No script may run.
  void OnConnectionLost(NetConnection& connection);

  std::optional<SharedObjectStore> OpenStore() const;
  // These take what SharedObjectStore::SitesOf gives.
  int64_t SiteUsage(const std::vector<std::string>& sites) const;
  void DeleteSite(const std::vector<std::string>& sites);

 private:
  void BeforeSweep() override;
  void OnRefCountDestroy(CountedObject& object) override;

  void Orphan(const void* scriptObject);
  void CloseOrphans();
  void CloseOrphan(ptrdiff_t index);
  // A copy, since scripts may change the list.
  std::vector<std::shared_ptr<SharedObject>> Snapshot() const;

  Player& player_;
  std::map<int32_t, std::shared_ptr<SharedObject>> objects_;  // By serial.
  std::unordered_map<const void*, std::shared_ptr<SharedObject>> byScriptObject_;
  std::vector<std::shared_ptr<SharedObject>> orphans_;
  int32_t lastSerial_ = 0;
};

}  // namespace lirra
