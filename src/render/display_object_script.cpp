#include "bitmap/cached_surface.h"
#include "bitmap/filter_script.h"
#include "builtins/geometry/geometry_objects.h"
#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/blend_mode_names.h"
#include "render/display_object.h"
#include "render/scale9.h"
#include "script/interpreter/movie_context_guard.h"
#include "script/objects/native_call.h"
#include "script/objects/script_object.h"

namespace lirra {

bool DisplayObject::GetScriptFlag(std::string_view name, bool fallback) {
  Movie* movie = character ? character->GetMovie() : nullptr;
  ScriptObject* clip = timeline ? timeline->scriptObject.Get() : nullptr;
  if (!movie || !clip) return fallback;
  Player& player = GetPlayer();
  const MovieContextGuard context(player, *movie);
  const SecurityScope scope = SecurityScope::FromObject(player, clip);
  const ScriptValue value = player.GetMember(*clip, player.InternInScope(name)).value;
  return value.IsUndefined() ? fallback : player.ValueToBoolean(value);
}

bool DisplayObject::TrackAsMenu() {
  const ButtonCharacter* button = character ? character->As<ButtonCharacter>() : nullptr;
  return GetScriptFlag("trackAsMenu", button && button->trackAsMenu);
}

bool DisplayObject::HasEventMaskBits() const {
  constexpr uint32_t kButtonEvents =
      EventBits(ClipEvent::Press, ClipEvent::Release, ClipEvent::ReleaseOutside, ClipEvent::RollOver,
                ClipEvent::RollOut, ClipEvent::DragOver, ClipEvent::DragOut, ClipEvent::KeyPress);
  if (!IsSprite() || !timeline) return false;
  const uint32_t methods = timeline->scriptObject ? timeline->scriptObject->EventMask() : 0;
  return ((timeline->clipActions.AllFlags() | methods) & kButtonEvents) != 0;
}

bool DisplayObject::ActsAsButton() const { return Is(CharacterType::Button) || HasEventMaskBits(); }

void DisplayObject::GetBlendModeName(NativeCall& call) const {
  const auto code = static_cast<size_t>(Ext().blendMode);
  if (Ext().blendMode == BlendMode::Opaque || code >= kBlendModeNames.size()) return;
  call.Return(kBlendModeNames[code]);
}

void DisplayObject::SetBlendModeByName(NativeCall& call) {
  if (!call.Has(0)) return;
  const std::optional<BlendMode> mode = ValueToBlendMode(call.Arg(0));
  if (!mode || *mode == Ext().blendMode) return;
  SetBlendMode(*mode);
  Invalidate();
  if (HasBitmapCache()) flags.subtreeChanged = true;
}

void DisplayObject::GetFilters(NativeCall& call) const {
  // Making the array may run scripts, which may take the surface away.
  const FilterList filters = Ext().cachedSurface ? Ext().cachedSurface->filters : FilterList();
  call.result = FilterScript::ToScriptArray(call, filters);
}

void DisplayObject::SetFilters(NativeCall& call) {
  if (!call.Has(0)) return;
  FilterList filters = FilterScript::FromScriptArray(call.Arg(0));
  if (IsRemoved()) return;
  CachedSurface& cache = EnsureCachedSurface();
  cache.requested.filters = !filters.IsEmpty();
  cache.filters = std::move(filters);
  cache.filtersChanged = true;
  Invalidate();
}

void DisplayObject::GetScale9Grid(NativeCall& call) const {
  if (!Ext().scale9Grid.IsEmpty())
    call.result = GeometryObjects::NewRectangleFromTwips(call, Ext().scale9Grid);
}

void DisplayObject::SetScale9Grid(NativeCall& call) {
  call.Return(false);
  Rect grid;
  if (call.Count() != 1 || !call.Arg(0).ObjectOrNull() || !call.player.ValueToRect(call.Arg(0), grid))
    grid.SetEmpty();
  if (IsRemoved()) return;
  grid.Scale(kTwipsPerPixel);
  SetScale9Grid(grid);
  call.Return(Scale9(Matrix{}).Setup(*this, grid));
  Invalidate();
}

void DisplayObject::GetTabIndex(NativeCall& call) const {
  if (Ext().tabIndex != DisplayObjectExt::kNoTabIndex) call.Return(Ext().tabIndex);
}

void DisplayObject::SetTabIndex(NativeCall& call) {
  if (call.Has(0)) SetTabIndex(call.Arg(0).IsNullOrUndefined() ? DisplayObjectExt::kNoTabIndex : call.Int(0));
}

void DisplayObject::GetDepth(NativeCall& call) const { call.Return(int64_t{depth} - kFirstScriptDepth); }

void DisplayObject::GetCacheAsBitmap(NativeCall& call) const {
  const CachedSurface* cache = Ext().cachedSurface.get();
  call.Return(cache && (cache->requested.cacheAsBitmap || cache->requested.filters));
}

void DisplayObject::SetCacheAsBitmap(NativeCall& call) {
  if (!call.Has(0)) return;
  const bool wanted = call.Bool(0);
  CachedSurface& cache = EnsureCachedSurface();
  if (cache.requested.cacheAsBitmap == wanted) return;
  cache.requested.cacheAsBitmap = wanted;
  cache.changed = true;
  Invalidate();
}

}  // namespace lirra
