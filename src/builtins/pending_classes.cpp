// The native classes that are not built yet. Remove a class's own line only, so that removals merge.
#include "builtins/native_dispatch.h"

namespace lirra {

// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----
// ----

}  // namespace lirra
