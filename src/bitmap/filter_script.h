// Filter lists as scripts see them: arrays of filter objects, always copied on the way in and out.
#pragma once

#include "bitmap/filters/filter_list.h"
#include "foundation/values/script_value.h"

namespace lirra::FilterScript {

ScriptValue ToScriptArray(Player& player, const FilterList& filters);
// Entries that are not filters are skipped.
FilterList FromScriptArray(Player& player, ScriptValue array);

}  // namespace lirra::FilterScript
