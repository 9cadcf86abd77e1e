#include "text/layout/text_layout.h"

#include <algorithm>
#include <vector>

#include "foundation/numbers/int_conversion.h"
#include "player/player.h"
#include "text/text_field.h"

namespace lirra {
namespace {

constexpr int32_t kBulletIndent = 720;
constexpr int32_t kCharsPerTab = 4;

int CountSpaces(std::span<const TextChar> chars) {
  return static_cast<int>(
      std::count_if(chars.begin(), chars.end(), [](TextChar c) { return c.code == u' '; }));
}

}  // namespace

void TextLayout::SetToDevice(const Matrix& matrix) {
  toDevice_ = matrix;
  fromDevice_ = Matrix::Invert(matrix, field_.GetPlayer().MatrixVersion());
}

void TextLayout::SetBounds(const Rect& bounds) {
  if (bounds.Width() != bounds_.Width()) extent_.widths.reset();
  bounds_ = bounds;
}

void TextLayout::InvalidateMetrics() {
  storage_.formatMetrics.clear();
  for (int line = 0; line < storage_.LineCount(); ++line) storage_.Line(line).DropCaches();
  InvalidateExtent();
}

FontMetrics TextLayout::MetricsOf(const TextFormat& format) {
  DeviceText& text = field_.GetDeviceText();
  const DeviceText::Scope scope(text);
  text.SelectFormat(format);
  return text.GetFontMetrics();
}

FontMetrics TextLayout::MetricsOf(uint16_t format) {
  if (format >= storage_.formatMetrics.size()) storage_.formatMetrics.resize(storage_.Formats().Size());
  std::optional<FontMetrics>& metrics = storage_.formatMetrics[format];
  if (!metrics) metrics = MetricsOf(storage_.Formats()[format]);
  return *metrics;
}

const ParagraphFormat& TextLayout::ParagraphOf(const TextLine& line) const {
  return line.chars.empty() ? field_.newParagraph : storage_.Paragraphs()[line.chars.front().paragraph];
}

LineMetrics TextLayout::Metrics(int index) {
  TextLine& line = storage_.Line(index);
  if (line.metrics) return *line.metrics;
  LineMetrics metrics;
  const auto cover = [&metrics](const FontMetrics& font) {
    metrics.ascent = std::max(metrics.ascent, font.ascent);
    metrics.descent = std::max(metrics.descent, font.descent);
  };
  if (line.chars.empty()) cover(MetricsOf(field_.newFormat));
  for (int i = 0; i < line.Count(); ++i) {
    if (i == 0 || line.chars[i].format != line.chars[i - 1].format) cover(MetricsOf(line.chars[i].format));
  }
  metrics.leading = field_.ScaleToTwips(ParagraphOf(line).leading, true);
  metrics.height = metrics.ascent + metrics.leading + metrics.descent;
  if (field_.ContentVersion() >= 8) metrics.height = std::max(metrics.height, 0);
  // An empty line follows the formats of new text, which change without notice.
  if (!line.chars.empty()) line.metrics = metrics;
  return metrics;
}

LineGeometry TextLayout::Geometry(int index) {
  const TextLine& line = storage_.Line(index);
  return Geometry(ParagraphOf(line), {storage_.StartsParagraph(index),
                                      field_.HasInlineImages() ? line.place.imageMargins : ImageMargins()});
}

LineGeometry TextLayout::Geometry(const ParagraphFormat& paragraph, LinePlace place) const {
  const auto scaled = [this](int32_t twips) { return twips == 0 ? 0 : field_.ScaleToTwips(twips, false); };
  const auto margin = [&](int32_t own, int32_t images) {
    return scaled(images != 0 ? std::max(own, images) : own);
  };
  const int32_t left = margin(paragraph.leftMargin, place.imageMargins.left);
  const int32_t right = margin(paragraph.rightMargin, place.imageMargins.right);
  const int32_t indent = scaled(place.startsParagraph ? paragraph.indent : 0) +
                         scaled(paragraph.blockIndent) + scaled(paragraph.bullet ? kBulletIndent : 0);
  const int32_t inset = field_.ContentVersion() >= 8 ? std::max(left + indent, 0) : left + indent;
  const int32_t startX = std::min(bounds_.xmin + inset, bounds_.xmax);
  return {&paragraph, field_.AdvancedRunFor(paragraph.align),    left, right, indent,
          startX,     std::max(bounds_.xmax - startX - right, 0)};
}

bool TextLayout::IsTab(TextChar c) const { return c.code == u'\t' && !field_.options.password; }

int TextLayout::RunEnd(std::span<const TextChar> line, TextRange part) const {
  int end = part.begin + 1;
  if (IsTab(line[part.begin])) return end;
  while (end < part.end && line[end].format == line[part.begin].format && !IsTab(line[end])) ++end;
  return end;
}

double TextLayout::RunWidth(const LineGeometry& geometry, std::span<const TextChar> line, TextRange run) {
  DeviceText& text = field_.GetDeviceText();
  text.SelectFormat(storage_.Formats()[line[run.begin].format]);
  const size_t count = run.end - run.begin;
  const bool isLast = static_cast<size_t>(run.end) == line.size();
  if (field_.options.password) {
    return text.MeasureRun(std::vector<TextChar>(count, {kPasswordChar}), isLast ? 0 : kPasswordChar,
                           geometry.advancedRun);
  }
  return text.MeasureRun(line.subspan(run.begin, count), isLast ? 0 : line[run.end].code,
                         geometry.advancedRun);
}

double TextLayout::AfterTab(const LineGeometry& geometry, TextChar tab, double x) {
  const std::span<const int32_t> stops = geometry.paragraph->TabStops();
  if (stops.empty()) {
    const int32_t step = kCharsPerTab * MetricsOf(tab.format).averageWidth;
    return step == 0 ? x : WrappingDivide(TruncateToInt32(x) + step, step) * step;
  }
  for (const int32_t stop : stops) {
    const int32_t stopX =
        field_.ScaleToTwips(stop * kTwipsPerPixel, false) + geometry.leftMargin + bounds_.xmin;
    if (stopX > x) return stopX;
  }
  return x;
}

double TextLayout::Advance(const LineGeometry& geometry, std::span<const TextChar> line, TextRange part,
                           double x) {
  if (!line.empty() && IsLineEnd(line.back().code)) line = line.first(line.size() - 1);
  part.end = std::min(part.end, static_cast<int>(line.size()));
  const DeviceText::Scope scope(field_.GetDeviceText());
  while (!part.IsEmpty()) {
    const int end = RunEnd(line, part);
    x = IsTab(line[part.begin]) ? AfterTab(geometry, line[part.begin], x)
                                : x + RunWidth(geometry, line, {part.begin, end});
    part.begin = end;
  }
  return x;
}

const LineRuns& TextLayout::RunsOf(int index, const LineGeometry& geometry) {
  TextLine& line = storage_.Line(index);
  if (line.runs) return *line.runs;
  const std::span<const TextChar> chars = line.Content();
  const DeviceText::Scope scope(field_.GetDeviceText());
  LineRuns measured;
  double x = geometry.startX;
  for (TextRange rest{0, line.ContentCount()}; !rest.IsEmpty();) {
    const int end = RunEnd(chars, rest);
    x = Advance(geometry, chars, {rest.begin, end}, x);
    measured.runs.push_back({end, x - geometry.startX});
    rest.begin = end;
  }
  if (field_.ContentVersion() >= 8 && geometry.paragraph->align != TextAlign::Left &&
      !field_.options.password) {
    int end = line.ContentCount();
    for (; end > 0 && IsTrailingSpace(chars[end - 1].code); --end)
      measured.trailingWidth += RunWidth(geometry, chars, {end - 1, end});
    measured.innerSpaces = CountSpaces(chars) - (line.ContentCount() - end);
  }
  return line.runs.emplace(std::move(measured));
}

double TextLayout::JustificationShift(LinePosition position, const LineGeometry& geometry,
                                      const LineRuns& runs) const {
  const TextLine& line = storage_.Line(position.line);
  const bool endsParagraph = line.EndsParagraph() || position.line + 1 == storage_.LineCount();
  if (endsParagraph || runs.innerSpaces < 1 || IsTab(line.chars.back())) return 0;
  const int32_t lastSpacing =
      field_.ScaleToTwips(storage_.Formats()[line.chars.back().format].letterSpacing, false);
  const double free = geometry.available - (runs.Width() - runs.trailingWidth - lastSpacing);
  return free * std::min(CountSpaces(line.Content().first(position.offset)), runs.innerSpaces) /
         runs.innerSpaces;
}

double TextLayout::AlignmentShift(LinePosition position, const LineGeometry& geometry,
                                  const LineRuns& runs) const {
  const double free = geometry.available - (runs.Width() - runs.trailingWidth);
  switch (geometry.paragraph->align) {
    case TextAlign::Right: return free - 1;
    case TextAlign::Center: return TruncateToInt32(free) >> 1;
    case TextAlign::Justify: return JustificationShift(position, geometry, runs);
    default: return 0;
  }
}

double TextLayout::CharX(LinePosition position) {
  const TextLine& line = storage_.Line(position.line);
  position.offset = std::clamp(position.offset, 0, line.ContentCount());
  const LineGeometry geometry = Geometry(position.line);
  const LineRuns& measured = RunsOf(position.line, geometry);
  const auto run = std::partition_point(measured.runs.begin(), measured.runs.end(),
                                        [&](const LineRuns::Run& r) { return r.end <= position.offset; });
  const LineRuns::Run before = run == measured.runs.begin() ? LineRuns::Run{0, 0} : run[-1];
  double x = geometry.startX + before.endX;
  if (before.end < position.offset) x = Advance(geometry, line.chars, {before.end, position.offset}, x);
  return x + std::max(AlignmentShift(position, geometry, measured), 0.0);
}

int TextLayout::OffsetAtX(int line, int32_t x) {
  return BisectOffsets(storage_.Line(line).Count(), x, [&](int offset) { return CharX({line, offset}); });
}

}  // namespace lirra
