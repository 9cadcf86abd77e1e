// The start of a movie file: a signature, the content version and the length of the whole file when it is not
// compressed. The frame rectangle, rate and count follow, and are already part of the compressed body.
#pragma once

#include <array>
#include <cstdint>

namespace lirra::FileHeader {

inline constexpr std::array<uint8_t, 3> kPlainSignature = {'M', 'R', 'L'};
inline constexpr std::array<uint8_t, 3> kCompressedSignature = {'Z', 'R', 'L'};
inline constexpr int32_t kVersionOffset = 3;
inline constexpr int32_t kLengthOffset = 4;
inline constexpr int32_t kSize = 8;

}  // namespace lirra::FileHeader
