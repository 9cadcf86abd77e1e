#include "bitmap/filter_script.h"

#include <algorithm>
#include <array>

#include "builtins/geometry/geometry_objects.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

NativeKind NativeKindOf(FilterKind kind) {
  using enum FilterKind;
  constexpr std::array kOrder = {DropShadow,    Blur,        Glow,        Bevel,          GradientGlow,
                                 GradientBevel, Convolution, ColorMatrix, DisplacementMap};
  const auto index = std::find(kOrder.begin(), kOrder.end(), kind) - kOrder.begin();
  return static_cast<NativeKind>(static_cast<int>(NativeKind::FirstFilter) + index);
}

FilterPeer* FilterPeerIn(ScriptValue value) {
  return value.ObjectOrNull() ? value.ObjectOrNull()->PeerAs<FilterPeer>() : nullptr;
}

}  // namespace

FilterPeer::FilterPeer(BitmapFilter filter)
    : NativePeer(NativeKindOf(filter.KindId())), filter(std::move(filter)) {}

ScriptValue FilterScript::ToScriptArray(NativeCall& call, const FilterList& filters) {
  ScriptObject* array = call.player.NewArrayObject();
  for (const BitmapFilter& filter : filters) {
    const ScriptValue made = GeometryObjects::Construct(call, filter.ClassName(), {});
    FilterPeer* peer = FilterPeerIn(made);
    const bool fits = peer && peer->filter.KindId() == filter.KindId();
    if (fits) peer->filter = filter;
    array->ArrayPush(fits ? made : ScriptValue::Undefined());
  }
  return MakeValue(call.player, array);
}

FilterList FilterScript::FromScriptArray(ScriptValue array) {
  // As many as a movie's own list can hold.
  constexpr int32_t kMaxFilters = 255;
  FilterList filters;
  const ScriptObject* elements = array.ObjectOrNull();
  for (int32_t i = 0; elements && i < std::min(elements->GetLength(), kMaxFilters); ++i) {
    if (const FilterPeer* peer = FilterPeerIn(elements->ArrayGetAt(i))) filters.Append(peer->filter);
  }
  return filters;
}

}  // namespace lirra
