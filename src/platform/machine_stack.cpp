#include "platform/machine_stack.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace lirra {
namespace {

constexpr uintptr_t kStackReserve = 512 * 1024;

uintptr_t LowestStackAddress() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* lowest = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  return reinterpret_cast<uintptr_t>(lowest);
}

}  // namespace

thread_local constinit uintptr_t machine_stack::limit = 0;

uintptr_t machine_stack::FindLimit() { return limit = LowestStackAddress() + kStackReserve; }

}  // namespace lirra
