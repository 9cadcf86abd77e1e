#include "foundation/gc/machine_stack.h"

#include <pthread.h>

#include "foundation/memory/page_heap.h"
#include "foundation/memory/poison.h"

#ifdef LIRRA_ASAN
// This check would move locals off the stack, where no collection finds them.
extern "C" [[gnu::weak, gnu::visibility("default")]] const char* __asan_default_options() {
  return "detect_stack_use_after_return=0";
}
#endif

namespace lirra {
namespace {

const char* FindStackEnd() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) DieOfExhaustion();
  void* lowest = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  return static_cast<const char*>(lowest) + size;
}

// A frame of its own lies wholly below the registers that its caller has saved.
[[gnu::noinline]] void VisitFromHere(void (*visit)(void*, const void*, size_t), void* context) {
  thread_local const char* const end = FindStackEnd();
  const char* start = static_cast<const char*>(__builtin_frame_address(0));
  visit(context, start, static_cast<size_t>(end - start));
  asm volatile("" ::: "memory");  // No tail call: the frame has to last.
}

}  // namespace

[[gnu::noinline]] void WithMachineStack(void (*visit)(void*, const void*, size_t), void* context) {
  __builtin_unwind_init();  // Saves every register that a caller may have a value in.
  VisitFromHere(visit, context);
  asm volatile("" ::: "memory");
}

}  // namespace lirra
