// One laid-out line. A CR or LF ends a paragraph and stays in the text, always as the last character of its line.
// Whatever the layout has found out about the line is kept with it and dropped by any change.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "text/storage/text_char.h"

namespace lirra {

// In layout units.
struct LineMetrics {
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t leading = 0;
  int32_t height = 0;
};

// The widths of a line before alignment, from its start.
struct LineRuns {
  // One tab, or characters of one format.
  struct Run {
    int end;
    double endX;
  };

  double Width() const { return runs.empty() ? 0 : runs.back().endX; }

  std::vector<Run> runs;
  double trailingWidth = 0;  // Of the spaces that alignment overlooks.
  int innerSpaces = 0;       // Those that justification widens.
};

// The room that inline images take on either side, in twips; it counts where it exceeds the paragraph's margin.
struct ImageMargins {
  int32_t left = 0;
  int32_t right = 0;

  bool operator==(const ImageMargins&) const = default;
};

// What the start and the limit of a line depend on, besides its paragraph format.
struct LinePlace {
  bool startsParagraph = true;
  ImageMargins imageMargins;

  bool operator==(const LinePlace&) const = default;
};

// The ways of choosing where a line ends. Reflow serves editing before content version 7.
enum class WrapRule : uint8_t { Unwrapped, Reflow, Version7, Version8 };

struct TextLine {
  int Count() const { return static_cast<int>(chars.size()); }
  bool EndsParagraph() const { return !chars.empty() && IsLineEnd(chars.back().code); }
  // Without the CR or LF.
  int ContentCount() const { return Count() - EndsParagraph(); }
  std::span<const TextChar> Content() const { return {chars.data(), chars.size() - EndsParagraph()}; }

  void DropCaches() {
    metrics.reset();
    runs.reset();
    wrappedBy.reset();
  }

  std::vector<TextChar> chars;
  std::optional<LineMetrics> metrics;
  std::optional<LineRuns> runs;
  std::optional<WrapRule> wrappedBy;
  LinePlace place;  // Where it stood when it was last wrapped.
};

}  // namespace lirra
