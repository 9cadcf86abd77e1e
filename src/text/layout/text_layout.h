// Where the characters of a field stand. Layout space is the field's own twips with embedded fonts, and the
// pixels of its surface with device fonts; the text lies within the field's box less a gutter of two pixels.
// Measurements are made on demand and kept until the line, or the scale of the field, changes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "foundation/numbers/int_conversion.h"
#include "text/storage/text_storage.h"

namespace lirra {

class AdvancedTextRun;
class TextField;

inline constexpr int32_t kFieldGutter = 40;  // In twips.

// The horizontal limits of one line, in layout units.
struct LineGeometry {
  const ParagraphFormat* paragraph;
  AdvancedTextRun* advancedRun;  // Null where the glyphs are not drawn by the advanced renderer.
  int32_t leftMargin;
  int32_t rightMargin;
  int32_t indent;  // All indents together.
  int32_t startX;
  int32_t available;
};

// The offset among 0..count whose x, cut to a whole number, is `x`; else the first one to the right of it.
template <typename XOfOffset>
int BisectOffsets(int count, int32_t x, XOfOffset xOf) {
  int low = 0;
  for (int high = count; low <= high;) {
    const int middle = (low + high) / 2;
    const int32_t middleX = TruncateToInt32(xOf(middle));
    if (middleX == x) return middle;
    if (x < middleX) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

class TextLayout {
 public:
  TextLayout(TextField& field, TextStorage& storage) : field_(field), storage_(storage) {}

  // ---- Layout space

  // To pixels with device fonts, and to sub-pixels with embedded ones.
  const Matrix& ToDevice() const { return toDevice_; }
  const Matrix& FromDevice() const { return fromDevice_; }
  void SetToDevice(const Matrix& matrix);
  const Rect& Bounds() const { return bounds_; }
  void SetBounds(const Rect& bounds);

  // Forgets every measurement.
  void InvalidateMetrics();
  // Forgets those of the text as a whole; to be called after any change of a line.
  void InvalidateExtent() { extent_ = {}; }

  // ---- One line

  FontMetrics MetricsOf(const TextFormat& format);
  LineMetrics Metrics(int line);
  LineGeometry Geometry(int line);
  LineGeometry Geometry(const ParagraphFormat& paragraph, LinePlace place) const;
  // The left edge of a character, after alignment.
  double CharX(LinePosition position);
  double LineEndX(int line) { return CharX({line, storage_.Line(line).Count()}); }
  // The first offset that is not left of `x`; one past the count when all are.
  int OffsetAtX(int line, int32_t x);
  // Where the pen stands after some characters of a line that need not be stored yet, before alignment.
  double Advance(const LineGeometry& geometry, std::span<const TextChar> line, TextRange part, double x);

  // ---- The whole text

  int32_t TextHeight();
  int32_t MaxLineWidth();
  // The height of the tallest line from `firstLine` on.
  int32_t TallestLine(int firstLine);
  int32_t HeightAbove(int line);
  int MaxScrollLine();
  // At least 1.
  int VisibleLineCount(int firstLine);
  int32_t HScrollStep() const;
  int32_t MaxHScroll();
  // The widest that the margins and indents of any line are together.
  int32_t MaxMargins();
  // Until the text or its measurements change, the box need not be fitted to it again.
  bool IsBoxFitted() const { return extent_.boxFitted; }
  void SetBoxFitted() { extent_.boxFitted = true; }

 private:
  struct Widths {
    int32_t widest = 0;
    int32_t furthestEnd = 0;  // From the left bound.
  };
  struct Extent {
    std::optional<Widths> widths;
    std::optional<int32_t> tallestLine;
    bool boxFitted = false;
  };

  const ParagraphFormat& ParagraphOf(const TextLine& line) const;
  FontMetrics MetricsOf(uint16_t format);
  bool IsTab(TextChar c) const;
  int RunEnd(std::span<const TextChar> line, TextRange part) const;
  double RunWidth(const LineGeometry& geometry, std::span<const TextChar> line, TextRange run);
  double AfterTab(const LineGeometry& geometry, TextChar tab, double x);
  const LineRuns& RunsOf(int line, const LineGeometry& geometry);
  double AlignmentShift(LinePosition position, const LineGeometry& geometry, const LineRuns& runs) const;
  double JustificationShift(LinePosition position, const LineGeometry& geometry, const LineRuns& runs) const;
  int CountedLines() const;
  Widths LineWidths();

  TextField& field_;
  TextStorage& storage_;
  Matrix toDevice_;
  Matrix fromDevice_;
  Rect bounds_;
  Extent extent_;
};

}  // namespace lirra
