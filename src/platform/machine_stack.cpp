#include "platform/machine_stack.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace lirra {
namespace {

constexpr uintptr_t kStackReserve = 512 * 1024;

[[gnu::noinline]] uintptr_t LowestStackAddress() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* lowest = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  return reinterpret_cast<uintptr_t>(lowest);
}

}  // namespace

bool IsMachineStackLow() {
  // Found on the first call of each thread; a constant start spares every later call the test whether the
  // thread's copy has been made yet.
  thread_local constinit uintptr_t limit = 0;
  if (limit == 0) [[unlikely]]
    limit = LowestStackAddress() + kStackReserve;
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < limit;
}

}  // namespace lirra
