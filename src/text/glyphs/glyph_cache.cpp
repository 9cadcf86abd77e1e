#include "text/glyphs/glyph_cache.h"

namespace lirra {
namespace {

void MixHashWords(uint32_t& a, uint32_t& b, uint32_t& c) {
  constexpr int kShifts[3][3] = {{13, 8, 13}, {12, 16, 5}, {3, 10, 15}};
  for (const auto& shift : kShifts) {
    a = (a - b - c) ^ c >> shift[0];
    b = (b - c - a) ^ a << shift[1];
    c = (c - a - b) ^ b >> shift[2];
  }
}

}  // namespace

// The published hash "lookup2", in its form for whole words.
uint32_t HashGlyphKey(std::span<const uint32_t> words) {
  constexpr uint32_t kGoldenRatio = 0x9E3779B9;
  constexpr uint32_t kSeed = 0x12311998;
  const auto count = static_cast<uint32_t>(words.size());
  uint32_t a = kGoldenRatio;
  uint32_t b = kGoldenRatio;
  uint32_t c = kSeed;
  for (; words.size() >= 3; words = words.subspan(3))
    MixHashWords(a += words[0], b += words[1], c += words[2]);
  if (words.size() > 0) a += words[0];
  if (words.size() > 1) b += words[1];
  MixHashWords(a, b, c += count);
  return c;
}

}  // namespace lirra
