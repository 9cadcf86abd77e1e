// Reads what a movie's ContextMenu object wants the menu to be.
#include <algorithm>
#include <initializer_list>

#include "player/input/context_menu.h"
#include "player/player.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

constexpr size_t kMaxCustomItems = 15;

std::optional<bool> BooleanMember(ScriptObject& object, std::string_view name) {
  const ScriptValue value = object.Get(name);
  return value.IsBoolean() ? std::optional(value.AsBool()) : std::nullopt;
}

ScriptObject* SelectHandlerOf(ScriptObject& object) {
  ScriptObject* handler = object.Get("onSelect").ObjectOrNull();
  return handler && handler->IsCallable() ? handler : nullptr;
}

void ChooseBuiltInItems(ScriptObject& choices, ContextMenuTable& table, MenuKind kind) {
  using enum MenuEntry;
  // Tells whether the group is shown afterwards.
  const auto choose = [&](std::string_view name, std::initializer_list<MenuEntry> group) {
    if (const std::optional<bool> shown = BooleanMember(choices, name)) {
      for (const MenuEntry entry : group) table[entry].shown = *shown;
    }
    return table[*group.begin()].shown;
  };
  // A separator needs something on either side.
  bool anyAbove = choose("zoom", {ZoomIn, ZoomOut, ActualSize, ShowAll});
  const auto separate = [&](MenuEntry separator, bool groupShown) {
    table[separator].shown = anyAbove && groupShown;
    anyAbove |= groupShown;
  };
  separate(AfterZoom, choose("quality", {QualityHigh, QualityMedium, QualityLow}));
  if (kind == MenuKind::Full) {
    const bool play = choose("play", {Play});
    separate(AfterQuality, choose("loop", {Loop}) || play);
    const bool rewind = choose("rewind", {Rewind});
    separate(AfterLoop, choose("forward_back", {Forward, Back}) || rewind);
  }
  table[BeforeSettings].shown = anyAbove;
  choose("print", {BeforePrint, Print});
}

// No script is running, so no time limit would end a walk up to a huge "length".
std::vector<int32_t> PresentIndices(const ScriptObject& array) {
  const int32_t length = array.GetLength();
  std::vector<int32_t> indices;
  array.ForEachSlot([&](const PropertySlot& slot) {
    const std::optional<int32_t> index = slot.name->CachedInt();
    if (index && *index >= 0 && *index < length) indices.push_back(*index);
  });
  std::sort(indices.begin(), indices.end());
  return indices;
}

std::vector<CustomMenuItem> ReadCustomItems(ScriptObject& items, ScriptObject& owner, bool stripCaptions) {
  Player& player = owner.GetPlayer();
  std::vector<CustomMenuItem> result;
  std::vector<std::string> captions;
  for (const int32_t index : PresentIndices(items)) {
    if (result.size() == kMaxCustomItems) break;
    ScriptObject* item = items.GetIndexed(index).ObjectOrNull();
    ScriptString* wanted = item ? item->Get("caption").StringOrNull() : nullptr;
    const auto caption = wanted ? player.CheckMenuCaption(*wanted, captions, stripCaptions) : std::nullopt;
    ScriptObject* handler = caption ? SelectHandlerOf(*item) : nullptr;
    if (!handler) continue;
    captions.push_back(*caption);
    result.push_back({.caption = *caption,
                      .onSelect = handler,
                      .owner = owner.GetClipRef(),
                      .item = item,
                      .visible = BooleanMember(*item, "visible").value_or(true),
                      .enabled = BooleanMember(*item, "enabled").value_or(false),
                      .separatorBefore = BooleanMember(*item, "separatorBefore").value_or(false)});
  }
  return result;
}

}  // namespace

std::vector<CustomMenuItem> Player::ContextMenuObject(ScriptObject& owner, ScriptObject& menu,
                                                      ContextMenuTable& table, bool textMenu, MenuKind kind,
                                                      bool stripCaptions) {
  if (ScriptObject* handler = SelectHandlerOf(menu)) {
    InvokeFunction(*handler, &menu, {ScriptValue::FromObject(&owner), ScriptValue::FromObject(&menu)});
  }
  ScriptObject* choices = textMenu ? nullptr : menu.Get("builtInItems").ObjectOrNull();
  if (choices) ChooseBuiltInItems(*choices, table, kind);
  ScriptObject* items = menu.Get("customItems").ObjectOrNull();
  return items ? ReadCustomItems(*items, owner, stripCaptions) : std::vector<CustomMenuItem>();
}

}  // namespace lirra
