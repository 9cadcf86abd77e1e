// Random bytes from the system, fit for names that must not be guessed.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

[[nodiscard]] bool PlatformRandomBytes(std::span<uint8_t> bytes);

}  // namespace lirra
