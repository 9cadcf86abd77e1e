// Filters as scripts see them. A list is an array of filter objects, always copied on the way in and out.
#pragma once

#include <utility>

#include "bitmap/filters/filter_list.h"
#include "foundation/values/script_value.h"
#include "script/objects/native_peer.h"

namespace lirra {

struct NativeCall;

// It keeps the kind of filter that it was made with.
class FilterPeer final : public NativePeer {
 public:
  explicit FilterPeer(BitmapFilter filter);

  BitmapFilter filter;
};

namespace FilterScript {

// A filter whose class a movie has taken away or replaced comes out as undefined.
ScriptValue ToScriptArray(NativeCall& call, const FilterList& filters);
// Entries that are not filters are skipped.
FilterList FromScriptArray(ScriptValue array);

}  // namespace FilterScript
}  // namespace lirra
