// Reads the two kinds of ID3 tag of an MP3 file: version 1, which is its last 128 bytes, and versions 2.3 and
// 2.4, which open it. No size in a tag is trusted beyond the bytes that are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lirra::Id3 {

struct Field {
  bool operator==(const Field&) const = default;

  std::string name;
  std::string text;
};

// Empty when the file does not end in one.
std::span<const uint8_t> FindVersion1Tag(std::span<const uint8_t> file);
// Under the names that scripts know, in UTF-8. Empty when there is no tag.
std::vector<Field> ReadVersion1(std::span<const uint8_t> file);

inline constexpr size_t kVersion2HeaderBytes = 10;

// With the header, which is all that has to be there. Nothing for a tag that cannot be read.
std::optional<size_t> Version2TagSize(std::span<const uint8_t> file);
// The text frames under their four-letter ids, in UTF-8. Nothing unless the file begins with a whole tag.
std::optional<std::vector<Field>> ReadVersion2(std::span<const uint8_t> file);

}  // namespace lirra::Id3
