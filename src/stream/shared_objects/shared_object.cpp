// The life of a shared object, and the tracking of its changes.
#include "stream/shared_objects/shared_object.h"

#include "net/security/security_scope.h"
#include "platform/clock.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/connection/net_connection.h"
#include "stream/shared_objects/container_links.h"

namespace lirra {
namespace {

// The shared object that an object is the "data" of.
class DataOwner : public NativePeer {
 public:
  explicit DataOwner(SharedObject& owner) : NativePeer(NativeKind::SharedObjectData), owner_(owner) {}

  static SharedObject* Of(const ScriptObject& object) {
    const DataOwner* peer = object.Is(NativeKind::SharedObjectData) ? object.PeerAs<DataOwner>() : nullptr;
    return peer ? &peer->owner_ : nullptr;
  }

 private:
  SharedObject& owner_;  // It takes the peer away before it lets go of the data.
};

bool IsSameData(ScriptValue a, ScriptValue b) {
  if (a.IsNumber() && b.IsNumber()) return a.AsNumber() == b.AsNumber();
  if (a.IsString() && b.IsString()) return a.Chars() == b.Chars();
  if (a.IsClipRef() && b.IsClipRef()) return a.ToDisplayObject() == b.ToDisplayObject();
  return a.Direct() == b.Direct();
}

}  // namespace

SharedObject::SharedObject(ScriptObject& object, SecurityContext& movie, SharedObjectIdentity identity,
                           int32_t serial)
    : player_(object.GetPlayer()),
      movie_(movie),
      identity_(std::move(identity)),
      serial_(serial),
      object_(&object),
      lastSendMs_(Clock::NowMs()),
      sendIntervalMs_(player_.rootMovie->frameInterval) {}

bool SharedObject::ChangesData(ScriptObject& object, ScriptValue name, const PropertySlot* member,
                               ScriptValue value) {
  if (const SharedObject* owner = DataOwner::Of(object); owner && owner->IsWritingItself(name)) return false;
  if (!member) return true;
  const ScriptValue old = member->Value();
  if (IsSameData(old, value)) return false;
  if (ScriptObject* held = old.ObjectOrNull()) ContainerLinks::Remove(*held, object);
  return true;
}

void SharedObject::OnDataMemberSet(ScriptObject& object, ScriptValue name) {
  PropertySlot* slot = object.FindSlot(name);
  if (!slot) return;
  if (SharedObject* owner = DataOwner::Of(object)) {
    // A member that is hidden and marked was deleted, and has now come back.
    if (slot->markByte != 0) slot->ClearFlags(SlotFlags::DontEnum);
    if (!slot->Has(SlotFlags::DontEnum)) owner->MarkMember(*slot);
  } else {
    MarkContainersDirty(object);
  }
  if (object.IsPersistent()) ContainerLinks::Link(object, *slot);
}

bool SharedObject::OnDataMemberDelete(ScriptObject& object, ScriptValue name) {
  PropertySlot* slot = object.FindSlot(name);
  if (!slot) return false;
  MarkContainersDirty(object);
  if (ScriptObject* held = slot->Value().ObjectOrNull()) ContainerLinks::Remove(*held, object);
  SharedObject* owner = DataOwner::Of(object);
  if (!owner || owner->IsWritingItself(name)) return false;
  owner->MarkMember(*slot);
  if (!owner->IsRemote()) return false;
  slot->value.Clear();
  slot->AddFlags(SlotFlags::DontEnum);
  return true;
}

void SharedObject::MarkContainersDirty(ScriptObject& object) {
  if (!object.Ext().containerLinks) return;
  const std::unordered_set<ScriptObject*> holders = ContainerLinks::HoldersOf(object);
  for (const ScriptObject* holder : holders) {
    SharedObject* owner = DataOwner::Of(*holder);
    if (!owner) continue;
    owner->NoteChange();
    // Only a server needs to know which members it was.
    if (!owner->IsRemote()) continue;
    for (PropertySlot& slot : holder->Slots()) {
      ScriptObject* held =
          slot.IsEmpty() || slot.Has(SlotFlags::DontEnum) ? nullptr : slot.Value().ObjectOrNull();
      if (held && held != holder && holders.contains(held)) owner->MarkMember(slot);
    }
  }
}

void SharedObject::NoteChange() {
  dirty_ = true;
  changesPending_ = IsRemote();
}

void SharedObject::MarkMember(PropertySlot& slot) {
  if (IsRemote()) slot.markByte |= PropertySlot::kMarkChanged;
  NoteChange();
}

void SharedObject::ResetData() {
  const RootedObject<> object = object_;
  if (!object) return;
  ScriptObject* data = player_.NewObjectOfClass("Object");
  DetachData();
  data->NewPeer<DataOwner>(*this);
  data_ = data;
  object->Set("data", data, SlotFlags::DontDelete | SlotFlags::ReadOnly | SlotFlags::Force);
}

void SharedObject::DetachData() {
  if (!data_) return;
  data_->SetPeer(nullptr);
  ContainerLinks::UnlinkAll(*data_);
  data_ = nullptr;
}

void SharedObject::Clear() {
  if (IsRemote() && object_) Handlers::Call(*object_, "close");
  ResetData();
  revision_ = 0;
  dirty_ = true;
  WriteFile(AskUser::No);
}

void SharedObject::Close() {
  Release(AskUser::No);
  DetachData();
}

void SharedObject::SendStatus(const StatusReport& status) {
  const SecurityScope scope(player_, &movie_);
  SendStatus(status.ToValue(player_));
}

void SharedObject::SendStatus(ScriptValue info) {
  const RootedObject<> object = object_;
  if (object && !Handlers::Call(*object, "onStatus", {info}) && StatusReport::IsError(info) && connection_)
    connection_->SendStatus(info);
}

}  // namespace lirra
