// A stale word on the stack keeps an object alive, so a test that expects a death touches the object, and
// then collects, on stacks that nothing else has used.
#pragma once

#include <pthread.h>

#include <functional>

#include "foundation/memory/lazy_buffer.h"

namespace lirra {

inline void OnFreshStack(std::function<void()> work) {
  LazyBuffer stack = LazyBuffer::Create(4 << 20).value();
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack.data(), stack.size());
  pthread_t thread;
  const auto run = [](void* context) -> void* {
    (*static_cast<std::function<void()>*>(context))();
    return nullptr;
  };
  pthread_create(&thread, &attributes, run, &work);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace lirra
