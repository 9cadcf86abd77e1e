// Recursion whose depth a movie decides stops before the thread's own stack runs out.
#pragma once

namespace lirra {

// Whether the calling thread has less stack left than any one level of recursion may need.
bool IsMachineStackLow();

}  // namespace lirra
