#include <algorithm>
#include <cmath>

#include "script/objects/clip_ref.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

bool IsSameClip(const ClipRef& a, const ClipRef& b) {
  const ScriptObject* object = a.Resolve();
  return (object && object == b.Resolve()) || a.Path() == b.Path();
}

int CompareStrings(Player& player, const ScriptString* a, const ScriptString* b) {
  player.run.NoteWork(std::max(a->Length(), b->Length()));
  return ScriptString::Compare(a, b);
}

bool EqualsOfSameType(Player& player, ScriptValue a, ScriptValue b) {
  if (a.IsNumber()) return a.AsNumber() == b.AsNumber();
  if (a.IsString()) return CompareStrings(player, a.AsString(), b.AsString()) == 0;
  return a.IsClipRef() && IsSameClip(*a.AsClipRef(), *b.AsClipRef());
}

// An interface extends the first one of its own list. Scripts can make these links go round in a circle.
bool Implements(Player& player, const ScriptObject& prototype, const ScriptObject* wanted, int& links) {
  for (const CountedValue& entry : prototype.Interfaces()) {
    for (const ScriptObject* interface = entry->ObjectOrNull(); interface;) {
      if (interface == wanted) return true;
      if (interface->Interfaces().empty()) break;
      if (!Running::CountLink(player, links)) return false;
      interface = interface->Interfaces().front()->ObjectOrNull();
    }
  }
  return false;
}

}  // namespace

std::optional<bool> Player::LessThan(ScriptValue a, ScriptValue b) {
  if (!a.IsNumber() || !b.IsNumber()) {
    a = ToPrimitive(a, PrimitiveHint::ValueOf);
    b = ToPrimitive(b, PrimitiveHint::ValueOf);
    if (a.IsObject() || b.IsObject()) return false;
    if (a.IsString() && b.IsString()) return CompareStrings(*this, a.AsString(), b.AsString()) < 0;
  }
  const double x = a.ToNumber(*this);
  const double y = b.ToNumber(*this);
  return std::isunordered(x, y) ? std::nullopt : std::optional(x < y);
}

bool Player::LooseEquals(ScriptValue a, ScriptValue b) {
  // This makes one and the same boxed NaN equal to itself, which content relies on.
  if (a.Direct() == b.Direct()) return true;
  if (ScriptValue::SameType(a, b)) return EqualsOfSameType(*this, a, b);
  if (a.IsNullOrUndefined() && b.IsNullOrUndefined()) return true;
  if ((a.IsNumber() && b.IsString()) || (a.IsString() && b.IsNumber()))
    return a.ToNumber(*this) == b.ToNumber(*this);
  if (a.IsBoolean()) return LooseEquals(ScriptValue::FromSmallInt(a.AsBool()), b);
  if (b.IsBoolean()) return LooseEquals(a, ScriptValue::FromSmallInt(b.AsBool()));
  if (!a.IsObject() && !b.IsObject()) return false;
  a = ToPrimitive(a, PrimitiveHint::ValueOf);
  b = ToPrimitive(b, PrimitiveHint::ValueOf);
  return !a.IsObject() && !b.IsObject() && LooseEquals(a, b);
}

bool Player::InstanceOf(ScriptValue value, ScriptValue classValue) {
  if (!value.IsObject() && !value.IsClipRef()) return false;
  const ScriptObject* object = ValueToObject(value);
  const ScriptObject* constructor = ValueToObject(classValue);
  const PropertySlot* slot = object && constructor ? constructor->FindSlot(names.prototype) : nullptr;
  const ScriptObject* wanted = slot ? slot->Value().ObjectOrNull() : nullptr;
  if (!wanted) return false;
  int links = 0;
  for (const ScriptObject* prototype = object->GetPrototype(); prototype;
       prototype = prototype->GetPrototype()) {
    if (prototype == wanted || Implements(*this, *prototype, wanted, links)) return true;
    if (links > kPrototypeWalkLimit || !Running::CountLink(*this, links)) break;
  }
  return false;
}

}  // namespace lirra
