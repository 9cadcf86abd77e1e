#include <algorithm>

#include "foundation/numbers/int_conversion.h"
#include "text/layout/text_layout.h"
#include "text/text_field.h"

namespace lirra {

// An empty last line is only there for the caret.
int TextLayout::CountedLines() const {
  const int count = storage_.LineCount();
  return count - (storage_.Line(count - 1).chars.empty() && field_.IsReadOnlyOrStyled());
}

int32_t TextLayout::HeightAbove(int line) {
  const DeviceText::Scope scope(field_.GetDeviceText());
  int32_t height = 0;
  for (int above = 0; above < std::min(line, storage_.LineCount()); ++above) height += Metrics(above).height;
  return height;
}

int32_t TextLayout::TextHeight() {
  const int count = CountedLines();
  const bool isUniform = storage_.Formats().Size() == 1 && storage_.Paragraphs().Size() == 1;
  const int32_t height = isUniform ? Metrics(0).height * count : HeightAbove(count);
  if (field_.ContentVersion() < 8 || count < 2) return height;
  return height - Metrics(isUniform ? 0 : count - 1).leading;
}

int32_t TextLayout::TallestLine(int firstLine) {
  if (!extent_.tallestLine) {
    int32_t tallest = 0;
    for (int line = firstLine; line < storage_.LineCount(); ++line)
      tallest = std::max(tallest, Metrics(line).height);
    extent_.tallestLine = tallest;
  }
  return *extent_.tallestLine;
}

TextLayout::Widths TextLayout::LineWidths() {
  if (extent_.widths) return *extent_.widths;
  const DeviceText::Scope scope(field_.GetDeviceText());
  Widths widths;
  for (int line = 0; line < storage_.LineCount(); ++line) {
    const double end = LineEndX(line);
    widths.furthestEnd = std::max(widths.furthestEnd, TruncateToInt32(end - bounds_.xmin));
    widths.widest = std::max(widths.widest, TruncateToInt32(end - CharX({line, 0})));
  }
  extent_.widths = widths;
  return widths;
}

// Content before version 7 counts margins and alignment as part of the text.
int32_t TextLayout::MaxLineWidth() {
  return field_.ContentVersion() < 7 ? LineWidths().furthestEnd : LineWidths().widest;
}

int32_t TextLayout::MaxMargins() {
  int32_t widest = 0;
  for (int line = 0; line < storage_.LineCount(); ++line) {
    const LineGeometry geometry = Geometry(line);
    widest = std::max(widest, geometry.rightMargin + std::max(geometry.leftMargin + geometry.indent, 0));
  }
  return widest;
}

int TextLayout::MaxScrollLine() {
  if (storage_.LineCount() <= 1) return 0;
  int topLine = CountedLines();
  for (int32_t below = 0; topLine > 0; --topLine) {
    const LineMetrics metrics = Metrics(topLine - 1);
    const int32_t leading = field_.ContentVersion() >= 8 ? std::max(metrics.leading, 0) : 0;
    if (metrics.ascent + metrics.descent + leading + below > bounds_.Height()) break;
    below += metrics.height;
  }
  return std::min(topLine, storage_.LineCount() - 1);
}

int TextLayout::VisibleLineCount(int firstLine) {
  int line = firstLine;
  for (int32_t top = bounds_.ymin; line < storage_.LineCount(); ++line) {
    const LineMetrics metrics = Metrics(line);
    if (top + metrics.ascent + metrics.descent > bounds_.ymax) break;
    top += metrics.height;
  }
  return std::max(line - firstLine, 1);
}

int32_t TextLayout::HScrollStep() const {
  constexpr int32_t kMinStep = 16;
  return std::max(bounds_.Width() / 4, kMinStep);
}

int32_t TextLayout::MaxHScroll() {
  if (field_.options.wordWrap) return 0;
  const int32_t roomToType = field_.IsReadOnlyOrStyled() ? 0 : HScrollStep();
  return std::max(LineWidths().furthestEnd + roomToType - bounds_.Width(), 0);
}

}  // namespace lirra
