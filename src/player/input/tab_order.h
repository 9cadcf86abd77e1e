// The objects that the keyboard can reach, and which of them is next. Once any object has a tab index, only
// those that have one count; otherwise the order goes by position, roughly row by row. Nothing is kept between
// keys, and asking an object whether it takes part may run a script.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "player/input/input_state.h"

namespace lirra {

class Display;

enum class ArrowDirection { Up, Down, Right, Left };

namespace TabOrder {

// In the order of the display list.
std::vector<WeakDisplayObject> CollectStops(Display& display);
// In the order of the Tab key.
std::vector<FocusStop> StopsInOrder(Display& display);

// What the order is sorted by. The stop's object must be there.
int32_t KeyOf(const FocusStop& stop);
// The stop after or before `from`, whose key it had, or one from the end without a key. Nothing past the end.
std::optional<FocusStop> Neighbor(const std::vector<FocusStop>& order, const DisplayObject* from, std::optional<int32_t> key,
                                  bool backward);
// The nearest in the direction; those straight ahead go before all others.
std::optional<FocusStop> InDirection(Display& display, const FocusStop& from, ArrowDirection direction);

}  // namespace TabOrder
}  // namespace lirra
