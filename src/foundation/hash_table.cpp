#include "foundation/hash_table.h"

#include <bit>

#include "foundation/text/c_str.h"

namespace lirra {

uint32_t StringKeys::Hash(std::string_view key) {
  uint32_t hash = 0;
  for (char c : key) hash = std::rotl(hash, 4) ^ static_cast<uint8_t>(CStr::ToUpperAscii(c));
  return hash;
}

bool StringKeys::Equals(std::string_view stored, std::string_view probe) const {
  return CStr::Equals(stored, probe, caseSensitive);
}

}  // namespace lirra
