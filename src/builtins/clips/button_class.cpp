#include "builtins/native_dispatch.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class ButtonMethod {
  Construct,
  GetTabIndex,
  SetTabIndex,
  GetDepth,
  GetScale9Grid,
  SetScale9Grid,
  GetFilters,
  SetFilters,
  GetCacheAsBitmap,
  SetCacheAsBitmap,
  GetBlendMode,
  SetBlendMode,
};

}  // namespace

void NativeButton(NativeCall& call) {
  using enum ButtonMethod;
  ScriptObject* object = call.This();
  if (object && call.Method<ButtonMethod>() == Construct) {
    object->SetKind(NativeKind::Button);
    object->AddNativeAccessors({"tabIndex"}, NativeButton, static_cast<int>(GetTabIndex));
    return call.ReportConstructed(*object);
  }
  DisplayObject* button = object && object->Is(NativeKind::Button) ? object->GetDisplayObject() : nullptr;
  if (!button || !button->Is(CharacterType::Button)) return;

  const bool hasGrid = button->ContentVersion() >= 8;
  switch (call.Method<ButtonMethod>()) {
    case GetTabIndex: return button->GetTabIndex(call);
    case SetTabIndex: return button->SetTabIndex(call);
    case GetDepth: return button->GetDepth(call);
    case GetScale9Grid: return hasGrid ? button->GetScale9Grid(call) : void();
    case SetScale9Grid: return hasGrid ? button->SetScale9Grid(call) : void();
    case GetFilters: return button->GetFilters(call);
    case SetFilters: return button->SetFilters(call);
    case GetCacheAsBitmap: return button->GetCacheAsBitmap(call);
    case SetCacheAsBitmap: return button->SetCacheAsBitmap(call);
    case GetBlendMode: return button->GetBlendModeName(call);
    case SetBlendMode: return button->SetBlendModeByName(call);
    default: return;
  }
}

}  // namespace lirra
