#include "builtins/xml/xml_node.h"

#include "builtins/xml/xml_properties.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// Filling the list anew also undoes what a script has done to it, but would make building a long one quadratic.
constexpr int32_t kLongestRefilledChildList = 256;

ScriptValue ChildListEntry(XmlNode& child) {
  return child.IsPlaceholder() ? ScriptValue::Undefined() : ScriptValue::FromObject(&child.Object());
}

}  // namespace

XmlNode::XmlNode(NativeKind kind, XmlNodeType type, ScriptString* text) : NativePeer(kind), type_(type) {
  (IsElement() ? name_ : value_) = text;
}

void XmlNode::SetName(ScriptString* name) {
  name_ = name;
  namespaceUri_ = nullptr;
}

// A constructor may have given the earlier object another peer.
ScriptObject& XmlNode::Object() {
  if (!Owner()) BindTo(*GetPlayer().NewObjectOfClass(Kind() == NativeKind::XmlDocument ? "XML" : "XMLNode"));
  return *object_;
}

void XmlNode::BindTo(ScriptObject& object) {
  object_ = &object;
  object.SetPeer(this);
  Xml::AddNodeProperties(object);
}

ScriptObject& XmlNode::Attributes() {
  if (!attributes_) attributes_ = GetPlayer().NewObject();
  return *attributes_;
}

void XmlNode::CopyAttributesFrom(const ScriptObject& source) {
  ScriptObject* copy = GetPlayer().NewObject();
  source.ForEachSlot([copy](const PropertySlot& slot) {
    copy->SetMember(slot.Name(), slot.Value(), slot.flags & SlotFlags::DontEnum);
  });
  attributes_ = copy;
}

ScriptObject& XmlNode::ChildList() {
  if (!childList_) {
    childList_ = GetPlayer().NewArrayObject(childCount_);
    UpdateChildList();
  }
  return *childList_;
}

void XmlNode::UpdateChildList(const XmlNode* appended) {
  if (!childList_) return;
  const bool extends = appended && childCount_ > kLongestRefilledChildList && childList_->GetLength() == childCount_ - 1;
  if (!extends) childList_->SetArrayLength(0);
  for (XmlNode* child = extends ? lastChild_ : firstChild_; child; child = child->nextSibling_) {
    if (!childList_->ArrayPush(ChildListEntry(*child)) || !GetPlayer().ContinueNativeLoop()) return;
  }
}

bool XmlNode::Contains(const XmlNode& node) const {
  if (!firstChild_) return &node == this;
  const XmlNode* ancestor = &node;
  while (ancestor && ancestor != this) ancestor = ancestor->parent_;
  return ancestor != nullptr;
}

void XmlNode::Link(XmlNode& node, XmlNode* next) {
  XmlNode* previous = next ? next->previousSibling_ : lastChild_;
  node.hidden_ = node.IsPlaceholder() && GetPlayer().CurrentContentVersion() == 5;
  node.parent_ = this;
  node.previousSibling_ = previous;
  node.nextSibling_ = next;
  (previous ? previous->nextSibling_ : firstChild_) = &node;
  (next ? next->previousSibling_ : lastChild_) = &node;
  ++childCount_;
}

void XmlNode::Unlink() {
  (previousSibling_ ? previousSibling_->nextSibling_ : parent_->firstChild_) = nextSibling_;
  (nextSibling_ ? nextSibling_->previousSibling_ : parent_->lastChild_) = previousSibling_;
  --parent_->childCount_;
  parent_ = previousSibling_ = nextSibling_ = nullptr;
}

void XmlNode::InsertBefore(XmlNode& node, XmlNode* child) {
  XmlNode* formerParent = node.parent_;
  if (formerParent == this || (child && child->parent_ != this) || node.Contains(*this)) return;
  if (formerParent) node.Unlink();
  Link(node, child);
  UpdateChildList(child ? nullptr : &node);
  if (formerParent) formerParent->UpdateChildList();
}

void XmlNode::Remove() {
  XmlNode* parent = parent_;
  if (!parent) return;
  Unlink();
  parent->UpdateChildList();
}

void XmlNode::Clear() {
  SetName(nullptr);
  value_ = nullptr;
  attributes_ = nullptr;
  while (firstChild_) firstChild_->Unlink();
  Remove();
  UpdateChildList();
}

XmlNode& XmlNode::CloneAlone() const {
  auto* copy = GetPlayer().gc.New<XmlNode>(type_, IsElement() ? Name() : Value());
  if (attributes_) copy->CopyAttributesFrom(*attributes_);
  return *copy;
}

XmlNode& XmlNode::Clone(bool deep) {
  XmlNode& root = CloneAlone();
  XmlNode* current = &root;
  const auto enter = [&](XmlNode& node) {
    if (&node != this) {
      current->Link(node.CloneAlone(), nullptr);
      current = current->lastChild_;
    }
    return GetPlayer().ContinueNativeLoop();
  };
  const auto leave = [&](XmlNode&) {
    if (current != &root) current = current->parent_;
  };
  if (deep) Walk(enter, leave);
  return root;
}

}  // namespace lirra
