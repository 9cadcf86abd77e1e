#include "stream/shared_objects/shared_object_list.h"

#include <algorithm>

#include "net/security/security_manager.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/rtmp/amf_buffer.h"
#include "stream/rtmp/media_message.h"
#include "stream/shared_objects/shared_object.h"

namespace lirra {

SharedObjectList::SharedObjectList(Player& player) : GcObserver(player.gc), player_(player) {}

bool SharedObjectList::Open(ScriptObject& object, SecurityContext& movie, SharedObjectIdentity identity) {
  const bool keptOnDisk = identity.flags.keptOnDisk;
  if (byScriptObject_.contains(&object) || (keptOnDisk && !OpenStore())) return false;
  const std::shared_ptr<SharedObject> shared(
      new SharedObject(object, movie, std::move(identity), ++lastSerial_));
  objects_.emplace(shared->Serial(), shared);
  byScriptObject_.emplace(&object, shared);
  object.SetKind(NativeKind::SharedObject);
  shared->ResetData();
  if (keptOnDisk) shared->ReadFile();
  return true;
}

std::shared_ptr<SharedObject> SharedObjectList::Find(const SharedObjectIdentity& identity) {
  const auto matches = [&](const auto& shared) { return shared->Identity().Matches(identity); };
  // Only its own predecessor is ended here: saving the others would ask the settings, which may be the
  // caller.
  if (const auto dead = std::find_if(orphans_.begin(), orphans_.end(), matches); dead != orphans_.end())
    CloseOrphan(dead - orphans_.begin());
  for (const auto& [serial, shared] : objects_) {
    if (shared->GetScriptObject() && matches(shared)) return shared;
  }
  return nullptr;
}

std::shared_ptr<SharedObject> SharedObjectList::Of(const ScriptObject* object) const {
  const auto found = byScriptObject_.find(object);
  return found != byScriptObject_.end() && object->Is(NativeKind::SharedObject) ? found->second : nullptr;
}

void SharedObjectList::FlushRemote() {
  CloseOrphans();
  for (const auto& shared : Snapshot()) shared->SendChangesIfDue();
}

// Saving a site's object may open those that hold the settings.
void SharedObjectList::CloseAll() {
  for (const auto& shared : Snapshot()) shared->WriteFile(AskUser::No);
  do {
    for (const auto& shared : Snapshot()) {
      if (ScriptObject* object = shared->GetScriptObject()) object->SetKind(NativeKind::Plain);
      Orphan(shared->GetScriptObject());
    }
    CloseOrphans();
  } while (!byScriptObject_.empty());
}

void SharedObjectList::FlushResult(int32_t serial, int64_t neededBytes) {
  const auto found = objects_.find(serial);
  if (found != objects_.end()) std::shared_ptr(found->second)->FinishPendingFlush(neededBytes);
}

void SharedObjectList::HandleMessage(const MediaMessage& message, NetConnection& connection) {
  ByteReader bytes(message.Payload());
  std::string_view name = Amf::ReadString(bytes);
  const uint32_t revision = bytes.ReadU32Be();
  const SharedObjectFlags flags = SharedObjectFlags::FromWord(bytes.ReadU32Be());
  const uint32_t reserved = bytes.ReadU32Be();
  if (!bytes.Ok()) return;
  name.remove_prefix(name.starts_with('/'));
  for (const auto& [serial, shared] : objects_) {
    const SharedObjectIdentity& identity = shared->Identity();
    if (shared->IsConnectedTo(connection) && identity.address.name == name &&
        identity.flags.keptOnServer == flags.keptOnServer && identity.flags.secure == flags.secure)
      return std::shared_ptr(shared)->Receive(revision, reserved, bytes);
  }
}

void SharedObjectList::OnConnectionLost(NetConnection& connection) {
  for (const auto& [serial, shared] : objects_) {
    if (shared->IsConnectedTo(connection)) shared->OnConnectionLost();
  }
}

std::optional<SharedObjectStore> SharedObjectList::OpenStore() const {
  return SharedObjectStore::Open(player_.security->PlayerContext().url);
}

int64_t SharedObjectList::SiteUsage(const std::vector<std::string>& sites) const {
  const std::optional<SharedObjectStore> store = OpenStore();
  int64_t usage = 0;
  for (const std::string& site : sites) usage += store ? store->DiskUsage(site) : 0;
  return usage;
}

void SharedObjectList::DeleteSite(const std::vector<std::string>& sites) {
  const std::optional<SharedObjectStore> store = OpenStore();
  if (!store) return;
  for (const std::string& site : sites) {
    store->DeleteSite(site);
    for (const auto& [serial, shared] : objects_) {
      if (shared->Identity().address.site == site) shared->MarkDirty();
    }
  }
}

void SharedObjectList::BeforeSweep() {
  for (const auto& [serial, shared] : objects_) {
    const ScriptObject* object = shared->GetScriptObject();
    if (object && !Gc::IsMarked(object)) Orphan(object);
  }
}

void SharedObjectList::OnRefCountDestroy(CountedObject& object) { Orphan(&object); }

void SharedObjectList::Orphan(const void* scriptObject) {
  const auto found = byScriptObject_.find(scriptObject);
  if (found == byScriptObject_.end()) return;
  found->second->ForgetScriptObject();
  orphans_.push_back(std::move(found->second));
  byScriptObject_.erase(found);
}

void SharedObjectList::CloseOrphans() {
  while (!orphans_.empty()) CloseOrphan(std::ssize(orphans_) - 1);
}

void SharedObjectList::CloseOrphan(ptrdiff_t index) {
  const std::shared_ptr<SharedObject> shared = std::move(orphans_[index]);
  orphans_.erase(orphans_.begin() + index);
  shared->Close();
  objects_.erase(shared->Serial());
}

std::vector<std::shared_ptr<SharedObject>> SharedObjectList::Snapshot() const {
  std::vector<std::shared_ptr<SharedObject>> newestFirst;
  for (auto entry = objects_.rbegin(); entry != objects_.rend(); ++entry)
    newestFirst.push_back(entry->second);
  return newestFirst;
}

}  // namespace lirra
