// Recursion whose depth a movie decides stops before the thread's own stack runs out.
#pragma once

#include <cstdint>

namespace lirra {

namespace machine_stack {
// The lowest address that the calling thread's stack may reach before it counts as low; 0 until found.
extern thread_local constinit uintptr_t limit;
uintptr_t FindLimit();
}  // namespace machine_stack

// Whether the calling thread has less stack left than any one level of recursion may need. Checked on every
// call between script and native code, so it is read in place.
inline bool IsMachineStackLow() {
  uintptr_t limit = machine_stack::limit;
  if (limit == 0) [[unlikely]]
    limit = machine_stack::FindLimit();
  const char here = 0;
  return reinterpret_cast<uintptr_t>(&here) < limit;
}

}  // namespace lirra
