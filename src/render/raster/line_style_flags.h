// How a line is drawn, apart from its width and its fill. Caps and joins have the codes of the movie format.
#pragma once

#include <cstdint>

namespace lirra {

enum class LineCap : uint8_t { Round, None, Square, Unclosed };
enum class LineJoin : uint8_t { Round, Bevel, Miter, Unclosed };

struct LineStyleFlags {
  // From the flags word of a line style in a movie.
  static constexpr LineStyleFlags FromBits(uint16_t bits) {
    const auto bit = [bits](int index) { return (bits >> index & 1) != 0; };
    return {.pixelHinting = bit(0),
            .noVerticalScale = bit(1),
            .noHorizontalScale = bit(2),
            .hasFill = bit(3),
            .join = static_cast<LineJoin>(bits >> 4 & 3),
            .startCap = static_cast<LineCap>(bits >> 6 & 3),
            .endCap = static_cast<LineCap>(bits >> 8 & 3),
            .notClosed = bit(10)};
  }

  bool operator==(const LineStyleFlags&) const = default;

  bool pixelHinting = false;
  bool noVerticalScale = false;
  bool noHorizontalScale = false;
  bool hasFill = false;
  LineJoin join = LineJoin::Round;
  LineCap startCap = LineCap::Round;
  LineCap endCap = LineCap::Round;
  bool notClosed = false;  // A path that ends where it began gets caps all the same.
};

}  // namespace lirra
