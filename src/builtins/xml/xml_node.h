// One node of an XML tree, and the peer of its script object, which is made when a script first reaches it.
// No operation lets a node become its own ancestor, and none recurses, so a tree may be of any depth.
//
// Attributes and the list of children are script objects, whose watchers may run scripts that change the tree.
// So the links are always made whole before either is touched.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/gc/gc_ptr.h"
#include "script/objects/native_peer.h"

namespace lirra {

class Player;
class ScriptString;

// A script may make a node with any other number; it counts as a text.
enum class XmlNodeType : int32_t { Element = 1, Text = 3, Declaration = 4, DocumentType = 5 };

class XmlNode : public NativePeer {
 public:
  // The text is an element's name, and any other node's value.
  XmlNode(XmlNodeType type, ScriptString* text) : XmlNode(NativeKind::XmlNode, type, text) {}

  XmlNodeType Type() const { return type_; }
  bool IsElement() const { return type_ == XmlNodeType::Element; }
  // Parsing in version 5 leaves these where the declarations stood.
  bool IsPlaceholder() const { return type_ == XmlNodeType::Declaration || type_ == XmlNodeType::DocumentType; }
  // A placeholder that version 5 has added: scripts step over it among its siblings.
  bool IsHidden() const { return hidden_; }

  // Null unless they have been given.
  ScriptString* Name() const { return name_; }
  ScriptString* Value() const { return value_; }
  void SetName(ScriptString* name);
  void SetValue(ScriptString* value) { value_ = value; }

  // ---- Script objects ----

  Player& GetPlayer() const { return *Gc::Of(this).Owner(); }
  ScriptObject& Object();
  // Makes this the object's peer, and gives the object's class the properties of nodes.
  virtual void BindTo(ScriptObject& object);
  ScriptObject& Attributes();
  ScriptObject* AttributesIfAny() const { return attributes_; }
  // Replaces the attributes with a copy of the object's members.
  void CopyAttributesFrom(const ScriptObject& source);
  // An array that follows every change of the children.
  ScriptObject& ChildList();

  // ---- Tree ----

  XmlNode* Parent() const { return parent_; }
  XmlNode* FirstChild() const { return firstChild_; }
  XmlNode* LastChild() const { return lastChild_; }
  XmlNode* NextSibling() const { return nextSibling_; }
  XmlNode* PreviousSibling() const { return previousSibling_; }

  // Moves the node in front of a child, or to the end. Nothing happens to a node that is a child already, to
  // this one and to its ancestors.
  void InsertBefore(XmlNode& node, XmlNode* child);
  void AppendChild(XmlNode& node) { InsertBefore(node, nullptr); }
  void Remove();
  XmlNode& Clone(bool deep);

  // Goes through the subtree in document order, until `enter` is false or a script has taken the node in hand
  // out of it.
  template <typename Enter, typename Leave>
  void Walk(Enter enter, Leave leave) {
    for (XmlNode* node = this; node && enter(*node);) {
      if (node->firstChild_) {
        node = node->firstChild_;
        continue;
      }
      leave(*node);
      while (node != this && !node->nextSibling_ && node->parent_) leave(*(node = node->parent_));
      node = node == this ? nullptr : node->NextSibling();
    }
  }

  // ---- Namespaces ----

  // The two halves of the name.
  std::u16string_view Prefix() const;
  std::u16string_view LocalName() const;
  // That of its prefix when first asked for; empty if there is none.
  ScriptString* NamespaceUri();
  // By the nearest declaration; null without one.
  ScriptString* NamespaceForPrefix(std::u16string_view prefix) const;
  ScriptString* PrefixForNamespace(std::u16string_view uri) const;

 protected:
  XmlNode(NativeKind kind, XmlNodeType type, ScriptString* text);

  // Drops the name, the value, the attributes and the children, and leaves its parent.
  void Clear();

 private:
  bool Contains(const XmlNode& node) const;
  void Link(XmlNode& node, XmlNode* next);
  void Unlink();
  void UpdateChildList(const XmlNode* appended = nullptr);
  XmlNode& CloneAlone() const;

  const XmlNodeType type_;
  bool hidden_ = false;
  int32_t childCount_ = 0;
  CountedPtr<XmlNode> parent_;
  CountedPtr<XmlNode> firstChild_;
  CountedPtr<XmlNode> lastChild_;
  CountedPtr<XmlNode> nextSibling_;
  CountedPtr<XmlNode> previousSibling_;
  GcPtr<ScriptString> name_;
  GcPtr<ScriptString> value_;
  GcPtr<ScriptString> namespaceUri_;
  CountedPtr<ScriptObject> object_;
  CountedPtr<ScriptObject> attributes_;
  CountedPtr<ScriptObject> childList_;
};

}  // namespace lirra
