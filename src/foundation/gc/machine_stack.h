// The calling thread's stack and registers, as memory that can be read for pointers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lirra {

// Calls `visit` with a range that holds all the caller's frames and registers, and is good until it returns.
void WithMachineStack(void (*visit)(void* context, const void* start, size_t bytes), void* context);

template <typename Visit>
void WithMachineStack(Visit visit) {
  WithMachineStack(
      [](void* context, const void* start, size_t bytes) { (*static_cast<Visit*>(context))(start, bytes); },
      &visit);
}

// Stacks and roots hold padding, guard zones and other threads' variables, none of the sanitizers' concern.
__attribute__((no_sanitize("address", "thread"))) inline uintptr_t PeekWord(const void* start, size_t index) {
  using AnyWord [[gnu::may_alias]] = uintptr_t;
  return static_cast<const AnyWord*>(start)[index];
}

}  // namespace lirra
