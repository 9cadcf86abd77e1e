// AddressSanitizer knows nothing of our heaps unless we tell it which of their bytes are free. In other
// builds these calls vanish.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define LIRRA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIRRA_ASAN 1
#endif
#endif

#ifdef LIRRA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace lirra {

inline void Poison([[maybe_unused]] const void* start, [[maybe_unused]] size_t bytes) {
#ifdef LIRRA_ASAN
  __asan_poison_memory_region(start, bytes);
#endif
}

inline void Unpoison([[maybe_unused]] const void* start, [[maybe_unused]] size_t bytes) {
#ifdef LIRRA_ASAN
  __asan_unpoison_memory_region(start, bytes);
#endif
}

}  // namespace lirra
