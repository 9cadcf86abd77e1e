// Tells from its first bytes what a load holds. No type that a server announces is believed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lirra::Sniff {

// Ignores the case of the signature, although the movie parser does not.
bool IsMovieOrText(std::span<const uint8_t> bytes);
bool IsJpeg(std::span<const uint8_t> bytes);
bool IsPng(std::span<const uint8_t> bytes);
bool IsGif(std::span<const uint8_t> bytes);
// `from` spares bytes that an earlier call on the same data has ruled out.
bool IsMp3(std::span<const uint8_t> bytes, size_t from = 0);
// The offset of the first MPEG audio frame that another follows, or that ends with the data.
std::optional<size_t> FindFirstMp3Frame(std::span<const uint8_t> bytes, size_t from = 0);

}  // namespace lirra::Sniff
