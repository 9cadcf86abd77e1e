#include "script/objects/script_object.h"

#include <algorithm>
#include <memory>

#include "debugger/debugger_client.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "script/objects/accessor_entry.h"
#include "script/objects/clip_object.h"
#include "script/objects/clip_ref.h"
#include "script/objects/object_stamp.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

// The events that each kind of display object can receive.
uint32_t EventsOpenTo(const DisplayObject& object) {
  constexpr uint32_t kKeyEvents = EventBits(ClipEvent::KeyDown, ClipEvent::KeyUp);
  constexpr uint32_t kSpriteOnlyEvents = EventBits(
      ClipEvent::Load, ClipEvent::EnterFrame, ClipEvent::Unload, ClipEvent::MouseMove, ClipEvent::MouseDown,
      ClipEvent::MouseUp, ClipEvent::Data, ClipEvent::Initialize, ClipEvent::Construct);
  if (object.IsSprite() || object.Is(CharacterType::LevelRoot)) return UINT32_MAX;
  return object.Is(CharacterType::Button) ? ~kSpriteOnlyEvents : ~(kSpriteOnlyEvents | kKeyEvents);
}

}  // namespace

constinit const ObjectExtension ObjectExtension::kDefault;

ScriptObject::~ScriptObject() {
  if (ext_) DestroyExtension();
}

ObjectExtension& ScriptObject::MakeExtension() {
  ext_ = player_.gc.NewArray<ObjectExtension>(1, Need::Vital);
  return *ext_;
}

// The records touched here may have died in the same sweep, which leaves their plain fields usable.
void ScriptObject::DestroyExtension() {
  // Nothing may be made while the collector sweeps.
  if (variety_ == Variety::FunctionAwaitingPrototype) variety_ = Variety::Function;
  if (ext_->debugId != 0 && !player_.shuttingDown) player_.debugger->SendRemoveObject(*this);
  if (ext_->peer) ext_->peer->SetOwner(nullptr);
  if (ext_->weakRef) ext_->weakRef->Detach();
  if (ClipRef* ref = ext_->clipRef) {
    ref->Detach();
    ref->keptAlive_ = nullptr;
  }
  ClearInterfaces();
  std::destroy_at(ext_.Get());
}

Timeline* ScriptObject::LiveTimeline() const {
  Timeline* timeline = static_cast<const ClipObject*>(this)->timeline;
  return timeline->IsDisposed() ? nullptr : timeline;
}

DisplayObject* ScriptObject::GetDisplayObject() const {
  const Timeline* timeline = GetTimeline();
  return timeline ? timeline->displayObject.Get() : nullptr;
}

ScriptValue ScriptObject::ClassNameValue() {
  CountedValue& name = OwnExt().className;
  if (name->IsUndefined()) name = MakeValue(player_, player_.DebugClassName(*this));
  return name;
}

ClipRef* ScriptObject::GetClipRef() {
  ObjectExtension& ext = OwnExt();
  if (!ext.clipRef) ext.clipRef = player_.gc.New<ClipRef>(*this);
  return ext.clipRef;
}

WeakRef* ScriptObject::GetWeakRef() {
  ObjectExtension& ext = OwnExt();
  if (!ext.weakRef) ext.weakRef = player_.gc.New<WeakRef>(*this);
  return ext.weakRef;
}

// ---- Native backing ----

void ScriptObject::SetKind(NativeKind kind) {
  if (Ext().peer) {
    ext_->peer->SetOwner(nullptr);
    ext_->peer = nullptr;
  }
  if (!isWrapper_) primitive_.Clear();
  kind_ = kind;
}

void ScriptObject::SetPrimitive(NativeKind kind, ScriptValue value) {
  SetKind(kind);
  isWrapper_ = false;
  primitive_ = value.Direct();
}

void ScriptObject::SetPeer(NativePeer* peer) {
  SetKind(peer ? peer->Kind() : NativeKind::Plain);
  if (!peer) return;
  OwnExt().peer = peer;
  peer->SetOwner(this);
}

void ScriptObject::SetNativeDispatcher(NativeDispatcher dispatcher, int methodIndex) {
  ObjectExtension& ext = OwnExt();
  ext.dispatcher = dispatcher;
  ext.methodIndex = methodIndex;
}

void ScriptObject::SetWrappedObject(ScriptObject& object) {
  isWrapper_ = true;
  Restamp();
  primitive_ = object.GetTimeline() ? ScriptValue::FromClipRef(object.GetClipRef())
                                    : ScriptValue::FromObjectUnchecked(&object);
}

ScriptObject* ScriptObject::Unwrap() const {
  return primitive_->IsClipRef() ? primitive_->AsClipRef()->Resolve() : primitive_->ObjectOrNull();
}

ScriptObject& ScriptObject::Innermost() {
  ScriptObject* object = this;
  while (ScriptObject* inner = object->WrappedObject()) object = inner;
  return *object;
}

// ---- Own members ----

PropertySlot* ScriptObject::FindSlotChecked(ScriptValue name, bool caseSensitive) const {
  if (!name.IsAtom() || !Sandbox::CanAccessObjectQuietly(player_, *this)) return nullptr;
  return FindSlotUnchecked(name, caseSensitive);
}

[[gnu::flatten]] PropertySlot* ScriptObject::FindSlot(ScriptValue name) const {
  return FindSlotChecked(name, Running::IsCaseSensitive(player_));
}

PropertySlot* ScriptObject::FindSlotByName(std::string_view name) const {
  return FindSlot(player_.InternInScope(name));
}

std::optional<ScriptValue> ScriptObject::GetOwn(ScriptValue name) const {
  if (const CountedValue* element = name.IsAtom() ? FindElement(name.Direct()) : nullptr) {
    if (!Sandbox::CanAccessObjectQuietly(player_, *this)) return std::nullopt;
    return Running::Checked(player_, *element);
  }
  const PropertySlot* slot = FindSlot(name);
  return slot ? std::optional(Running::Checked(player_, slot->Value())) : std::nullopt;
}

std::optional<ScriptValue> ScriptObject::GetOwn(std::string_view name) const {
  return GetOwn(player_.InternInScope(name));
}

ScriptValue ScriptObject::Get(std::string_view name) { return player_.GetMemberByName(*this, name).value; }

void ScriptObject::ClearMembers() {
  Table().Clear();
  primitive_.Clear();
  prototype_ = nullptr;
  eventMask_ = 0;
  hasAccessors_ = hasResolveHandler_ = isWrapper_ = false;
  Restamp();
  if (!ext_) return;
  ClearInterfaces();
  ext_->containerLinks = nullptr;
  if (ext_->accessors) ext_->accessors->Clear();
}

// ---- Prototypes ----

ScriptObject* ScriptObject::GetPrototype() const {
  const PropertySlot* slot = FindSlot(player_.names.proto);
  if (!slot) return nullptr;
  if (slot->Has(SlotFlags::VersionGates) && slot->Has(GatesAbove(player_.CurrentContentVersion())))
    return nullptr;
  return slot->Value().ObjectOrNull();
}

void ScriptObject::SetInterfaces(std::span<const ScriptValue> interfaces) {
  if (interfaces.empty() || Ext().interfaces) return;
  ObjectExtension& ext = OwnExt();
  ext.interfaces = player_.gc.NewArray<CountedValue>(interfaces.size());
  if (!ext.interfaces) return;
  ext.interfaceCount = static_cast<uint32_t>(interfaces.size());
  std::copy(interfaces.begin(), interfaces.end(), ext.interfaces.Get());
}

void ScriptObject::ClearInterfaces() {
  std::destroy_n(ext_->interfaces.Get(), ext_->interfaceCount);
  ext_->interfaces = nullptr;
  ext_->interfaceCount = 0;
}

uint32_t ScriptObject::EventMask() const {
  return player_.frame.eventMasksDirty ? ComputeEventMask() : eventMask_;
}

void ScriptObject::RefreshEventMask() { eventMask_ = ComputeEventMask(); }

uint32_t ScriptObject::ComputeEventMask() const {
  const Timeline* clip = GetTimeline();
  if (clip && clip->movie && clip->movie->ContentVersion() < 6) return 0;
  uint32_t mask = eventMask_;
  int links = 0;
  for (const ScriptObject* prototype = GetPrototype(); prototype && Running::CountLink(player_, links);
       prototype = prototype->GetPrototype()) {
    mask |= prototype->eventMask_;
  }
  const DisplayObject* object = GetDisplayObject();
  return object ? mask & EventsOpenTo(*object) : mask;
}

}  // namespace lirra
