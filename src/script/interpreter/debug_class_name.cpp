// The class names that the debugger shows for objects.
#include <array>
#include <unordered_set>
#include <vector>

#include "net/security/security_context.h"
#include "net/security/security_scope.h"
#include "player/player.h"
#include "script/objects/function_object.h"

namespace lirra {
namespace {

// By NativeKind.
constexpr std::array<std::string_view, 39> kNativeClassNames = {"Object",
                                                                "XMLSocket",
                                                                "TextField",
                                                                "Button",
                                                                "Number",
                                                                "Boolean",
                                                                "String",
                                                                "Array",
                                                                "Date",
                                                                "Sound",
                                                                "XML",
                                                                "XMLNode",
                                                                "Camera",
                                                                "Microphone",
                                                                "Communication",
                                                                "Connection",
                                                                "Stream",
                                                                "Video",
                                                                "TextFormat",
                                                                "SharedObject",
                                                                "SharedObjectData",
                                                                "PrintJob",
                                                                "MovieClipLoader",
                                                                "StyleSheet",
                                                                "RemotePacket",
                                                                "LoadVars",
                                                                "TextSnapshot",
                                                                "BitmapData",
                                                                "DropShadowFilter",
                                                                "BlurFilter",
                                                                "GlowFilter",
                                                                "BevelFilter",
                                                                "GradientGlowFilter",
                                                                "GradientBevelFilter",
                                                                "ConvolutionFilter",
                                                                "ColorMatrixFilter",
                                                                "DisplacementMapFilter",
                                                                "ColorTransform",
                                                                "Transform"};

// The member names that lead from "_global" to a class, such as "shapes.Circle", or else the name under which
// it was last stored. Searching now spares every object a record of where it was put.
std::string QualifiedClassName(const ScriptObject& classObject) {
  constexpr size_t kMaxObjectsSearched = 4096;
  struct Package {
    const ScriptObject* object;
    std::string prefix;
  };
  const ScriptObject* global = classObject.Domain() ? classObject.Domain()->GlobalObject() : nullptr;
  std::vector<Package> packages;
  std::unordered_set<const ScriptObject*> seen{global};
  if (global) packages.push_back({global});
  for (size_t i = 0; i < packages.size(); ++i) {
    for (const PropertySlot& slot : packages[i].object->Slots()) {
      const ScriptObject* member = slot.IsEmpty() ? nullptr : slot.Value().ObjectOrNull();
      if (member == &classObject) return packages[i].prefix + slot.Name().ToCString();
      if (!member || member->IsCallable() || packages.size() == kMaxObjectsSearched) continue;
      if (slot.Name() == member->GetPlayer().names.proto || !seen.insert(member).second) continue;
      packages.push_back({member, packages[i].prefix + slot.Name().ToCString() + "."});
    }
  }
  return classObject.Ext().name->ToCString();
}

}  // namespace

std::string Player::DebugClassName(ScriptObject& object) {
  const auto kind = static_cast<size_t>(object.Kind());
  if (!object.Is(NativeKind::Plain))
    return std::string(kNativeClassNames[kind < kNativeClassNames.size() ? kind : 0]);
  if (object.IsCallable()) return "Function";

  const NoSecurityContextScope unrestricted(*this);
  const ScriptObject* classObject =
      object.GetOwn(names.hiddenConstructor).value_or(ScriptValue()).ObjectOrNull();
  const std::string name = classObject ? QualifiedClassName(*classObject) : "";
  return name.empty() ? "Object" : name;
}

}  // namespace lirra
