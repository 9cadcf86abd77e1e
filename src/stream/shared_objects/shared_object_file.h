// The envelope of a stored shared object: one tag with the object's name and members and, when the file has a
// hashed name, a second with the path that it stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lirra {

class AmfBuffer;

// Its views point into the bytes that it was parsed from.
struct SharedObjectFile {
  static constexpr size_t kMaxSize = size_t{256} << 20;

  static std::optional<SharedObjectFile> Parse(std::span<const uint8_t> bytes);
  // The members are written between these two. The second takes what the first gives.
  [[nodiscard]] static size_t Begin(AmfBuffer& image, uint32_t reserved, std::string_view name);
  static void End(AmfBuffer& image, size_t start, std::string_view longPath);

  uint32_t reserved = 0;
  std::string_view name;
  std::span<const uint8_t> members;  // From the revision on.
  std::string_view longPath;
};

}  // namespace lirra
