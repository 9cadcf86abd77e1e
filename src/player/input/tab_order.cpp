#include "player/input/tab_order.h"

#include <algorithm>
#include <tuple>

#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "text/text_field.h"

namespace lirra {
namespace {

bool HasTabIndex(const DisplayObject& object) { return object.Ext().tabIndex != DisplayObjectExt::kNoTabIndex; }

bool IsTabStop(DisplayObject& object) {
  const bool byDefault = object.ActsAsButton() || (object.EditText() && !object.EditText()->IsReadOnly()) ||
                         (object.IsSprite() && HasTabIndex(object));
  return (byDefault || object.IsSprite()) && object.GetScriptFlag("tabEnabled", byDefault);
}

bool LetsTabEnter(DisplayObject& object) {
  if (!object.FirstChild() || object.Is(CharacterType::Button)) return false;
  return !object.IsSprite() || object.GetScriptFlag("tabChildren", true);
}

// While the settings panel shows, the keyboard stays in it.
bool IsShutOutByPanel(const DisplayObject& object) {
  return object.GetPlayer().focus.suspended && object.Is(CharacterType::LevelRoot) && object.timeline->depth != kSettingsPanelLevel;
}

struct StopCollector {
  void VisitChildren(DisplayObject& parent) {
    for (DisplayObject* child = parent.FirstChild(); child; child = child->NextSibling()) {
      if (HasTabIndex(*child) && !indexed) {
        indexed = true;
        stops.clear();
      }
      if (!child->flags.visible || IsShutOutByPanel(*child)) continue;
      if (HasTabIndex(*child) == indexed && IsTabStop(*child)) stops.emplace_back(child);
      if (LetsTabEnter(*child)) VisitChildren(*child);
    }
  }

  std::vector<WeakDisplayObject> stops;
  bool indexed = false;
};

std::vector<FocusStop> MeasuredStops(Display& display) {
  std::vector<FocusStop> stops;
  for (const WeakDisplayObject& object : TabOrder::CollectStops(display)) {
    if (object) stops.push_back({object, object->StageBounds(false)});
  }
  return stops;
}

bool LiesToward(const Rect& from, const Rect& other, ArrowDirection direction) {
  switch (direction) {
    case ArrowDirection::Up: return other.ymax < from.ymax;
    case ArrowDirection::Down: return other.ymax > from.ymax;
    case ArrowDirection::Right: return other.xmax > from.xmax;
    default: return other.xmin < from.xmin;
  }
}

// The least is the best. Going down, what is off to the side but still level goes before the rows below.
std::tuple<bool, bool, int32_t> ArrowCost(const Rect& from, const Rect& other, ArrowDirection direction) {
  const bool vertical = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
  const bool aside = vertical ? other.xmax < from.xmin || other.xmin > from.xmax : other.ymax < from.ymin || other.ymin > from.ymax;
  return {aside, aside && direction == ArrowDirection::Down && other.ymin > from.ymax, Rect::GapLength(from, other)};
}

}  // namespace

std::vector<WeakDisplayObject> TabOrder::CollectStops(Display& display) {
  StopCollector collector;
  collector.VisitChildren(*display.root);
  return std::move(collector.stops);
}

int32_t TabOrder::KeyOf(const FocusStop& stop) {
  return HasTabIndex(*stop.object.Get()) ? stop.object->Ext().tabIndex : stop.bounds.xmin / 3 + stop.bounds.ymin * 2;
}

std::vector<FocusStop> TabOrder::StopsInOrder(Display& display) {
  std::vector<FocusStop> stops = MeasuredStops(display);
  std::stable_sort(stops.begin(), stops.end(), [](const FocusStop& a, const FocusStop& b) { return KeyOf(a) < KeyOf(b); });
  return stops;
}

std::optional<FocusStop> TabOrder::Neighbor(const std::vector<FocusStop>& order, const DisplayObject* from, std::optional<int32_t> key,
                                            bool backward) {
  // Objects may share a tab index, and then follow one another as they are listed.
  const bool byPosition = from && HasTabIndex(*from);
  bool passed = false;
  for (size_t i = 0; i < order.size(); ++i) {
    const FocusStop& stop = order[backward ? order.size() - 1 - i : i];
    if (stop.object.Is(from)) {
      passed = true;
    } else if (!key) {
      // What lies above or left of the stage is not where Tab begins.
      if (backward || KeyOf(stop) >= 0) return stop;
    } else if ((passed && byPosition) || (backward ? KeyOf(stop) < *key : KeyOf(stop) > *key)) {
      return stop;
    }
  }
  return std::nullopt;
}

std::optional<FocusStop> TabOrder::InDirection(Display& display, const FocusStop& from, ArrowDirection direction) {
  std::optional<FocusStop> best;
  for (const FocusStop& stop : MeasuredStops(display)) {
    if (stop.object.Is(from.object.Get()) || !LiesToward(from.bounds, stop.bounds, direction)) continue;
    if (!best || ArrowCost(from.bounds, stop.bounds, direction) < ArrowCost(from.bounds, best->bounds, direction)) best = stop;
  }
  return best;
}

}  // namespace lirra
