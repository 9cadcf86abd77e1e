#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>

namespace lirra {

bool PlatformRandomBytes(std::span<uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t count = getrandom(bytes.data(), bytes.size(), 0);
    if (count < 0 && errno != EINTR) return false;
    if (count > 0) bytes = bytes.subspan(static_cast<size_t>(count));
  }
  return true;
}

}  // namespace lirra
