#include "text/drawing/field_painter.h"

#include <algorithm>

#include "foundation/numbers/int_conversion.h"
#include "foundation/text/text_encoding.h"
#include "text/text_field.h"

namespace lirra {

FieldPainter::FieldPainter(TextField& field, const Settings& settings)
    : field_(field), layout_(field.Layout()), text_(field.GetDeviceText()), settings_(settings) {}

Rect FieldPainter::OnTarget(Rect area) const {
  area.Offset(-settings_.origin.x, -settings_.origin.y);
  return area;
}

const TextFormat& FieldPainter::FormatOf(TextChar c) const { return field_.Storage().Formats()[c.format]; }

double FieldPainter::XOf(const Line& line, int offset) {
  return layout_.CharX({line.index, offset}) - field_.HScroll();
}

void FieldPainter::PaintBox() {
  const TextFieldOptions& options = field_.options;
  if (!options.border && !options.background) return;
  const Rect box = options.embeddedFonts ? field_.FieldBounds()
                                         : Rect::TransformBounds(layout_.ToDevice(), field_.FieldBounds());
  text_.DrawBox(OnTarget(box), options.border ? &options.borderColor : nullptr,
                options.background ? &options.backgroundColor : nullptr);
}

// A clip is dear among vector shapes, so they get one only where text can stick out: sideways, or below a
// first line that is taller than the field. No later line is drawn unless it fits.
void FieldPainter::ClipToText() {
  const Rect& bounds = layout_.Bounds();
  const int line = field_.ScrollLine();
  const auto isTallerThanField = [&] {
    if (line >= field_.Storage().LineCount()) return false;
    const LineMetrics metrics = layout_.Metrics(line);
    return int64_t{metrics.ascent} + metrics.descent > bounds.Height();
  };
  if (!field_.UsesEmbeddedFonts() || layout_.MaxHScroll() > 0 || isTallerThanField())
    text_.ClipRect(OnTarget(bounds));
}

std::optional<Point> FieldPainter::PaintLines() {
  const Rect& bounds = layout_.Bounds();
  const int32_t limit = std::min(bounds.ymax, settings_.visible.ymax);
  int32_t top = bounds.ymin;
  for (int line = field_.ScrollLine(); line < field_.Storage().LineCount() && top <= limit; ++line) {
    const LineMetrics metrics = layout_.Metrics(line);
    const int32_t bottom = top + metrics.ascent + metrics.descent;
    if (bottom > bounds.ymax && line != field_.ScrollLine()) break;
    if (std::max(bottom, top + metrics.height) >= settings_.visible.ymin) PaintLine(line, top, metrics);
    top += metrics.height;
  }
  return compositionPoint_;
}

void FieldPainter::PaintLine(int index, int32_t top, const LineMetrics& metrics) {
  const TextStorage& storage = field_.Storage();
  const int start = storage.LineOffsetToIndex({index, 0});
  const int caret = field_.Caret() - start;
  const bool isLast = index + 1 == storage.LineCount();
  const bool hasCaret = settings_.showsCaret && field_.Selection().IsEmpty() && caret >= 0 &&
                        (caret < storage.Line(index).Count() || isLast);
  const ParagraphFormat& paragraph = *layout_.Geometry(index).paragraph;
  Line line{index,
            top,
            metrics,
            storage.Line(index).Content(),
            {field_.Selection().begin - start, field_.Selection().end - start},
            paragraph.align};
  // The character that the input method is working on.
  if (hasCaret && field_.IsComposing()) line.selected = {caret - 1, caret};

  for (int begin = 0; begin < static_cast<int>(line.chars.size());) {
    const int end = RunEnd(line, begin);
    PaintRun(line, {begin, end});
    if (begin == 0 && paragraph.bullet && storage.StartsParagraph(index)) PaintBullet(line, end);
    begin = end;
  }
  if (hasCaret && !field_.IsComposing() && !field_.IsReadOnlyOrStyled()) PaintCaret(line, caret);
}

int FieldPainter::RunEnd(const Line& line, int begin) const {
  const bool stretchesSpaces = line.align == TextAlign::Justify && field_.ContentVersion() >= 8;
  const auto continues = [&](int at) {
    const TextChar before = line.chars[at - 1];
    const TextChar next = line.chars[at];
    if (!line.selected.IsEmpty() && (at == line.selected.begin || at == line.selected.end)) return false;
    return next.format == before.format && (next.code == u'\t') == (before.code == u'\t') &&
           !(stretchesSpaces && before.code == u' ');
  };
  int end = begin + 1;
  while (end < static_cast<int>(line.chars.size()) && continues(end)) ++end;
  return end;
}

void FieldPainter::DrawChars(const Line& line, double x, std::span<const TextChar> chars, Rgba8 color) {
  text_.DrawRun(x - settings_.origin.x, line.top + line.metrics.ascent - settings_.origin.y, chars, color,
                field_.AdvancedRunFor(line.align));
}

void FieldPainter::PaintRun(const Line& line, TextRange run) {
  const double x = XOf(line, run.begin);
  const int32_t left = TruncateToInt32(x);
  const int32_t right = TruncateToInt32(XOf(line, run.end));
  const std::span<const TextChar> chars = line.chars.subspan(run.begin, run.end - run.begin);
  const TextFormat& format = FormatOf(chars.front());
  const int32_t baseline = line.top + line.metrics.ascent;
  text_.SelectFormat(format);

  const bool isSelected = run.begin >= line.selected.begin && run.end <= line.selected.end;
  if (isSelected) {
    const bool goesOn = line.selected.end > static_cast<int>(line.chars.size());
    const int32_t bottom = goesOn ? line.top + line.metrics.height : baseline + line.metrics.descent;
    const Rect area = Rect::Intersect({left, right, line.top, bottom}, layout_.Bounds());
    if (!area.IsEmpty()) text_.FillArea(OnTarget(area), kOpaqueBlack);
    if (run.begin == line.selected.begin) compositionPoint_ = Point{left, line.top};
  }
  const Rgba8 color = isSelected ? kOpaqueWhite : format.color;
  if (field_.options.password) {
    DrawChars(line, x, std::vector<TextChar>(chars.size(), {kPasswordChar}), color);
  } else if (chars.front().code != u'\t') {
    DrawChars(line, x, chars, color);
  }
  if (format.style.underline) {
    const int32_t y = baseline + line.metrics.descent / 2;
    text_.DrawLine(Point{left, y} - settings_.origin,
                   Point{std::min(right, layout_.Bounds().xmax), y} - settings_.origin, format.color);
  }
}

void FieldPainter::PaintBullet(const Line& line, int firstRunEnd) {
  constexpr char16_t kBullet = u'\u2022';
  constexpr char16_t kCodePageBullet = 149;
  constexpr int32_t kBulletOutdent = 360;
  const int version = field_.ContentVersion();
  TextChar bullet = line.chars.front();
  bullet.code = version >= Text::kFirstUtf8Version ? kBullet : kCodePageBullet;
  const TextChar colorModel = line.chars[firstRunEnd < static_cast<int>(line.chars.size()) ? firstRunEnd : 0];
  const double x = XOf(line, 0) - field_.ScaleToTwips(kBulletOutdent, false);
  text_.SelectFormat(FormatOf(bullet));
  DrawChars(line, x, {&bullet, 1}, version >= 8 ? FormatOf(colorModel).color : kOpaqueBlack);
}

void FieldPainter::PaintCaret(const Line& line, int offset) {
  const Rect& bounds = layout_.Bounds();
  const Point top{std::min(std::max(TruncateToInt32(XOf(line, offset)), bounds.xmin), bounds.xmax), line.top};
  const Point bottom{top.x, top.y + line.metrics.ascent + line.metrics.descent};
  const Rgba8 color = line.chars.empty() ? field_.newFormat.color : FormatOf(line.chars.back()).color;
  text_.DrawLine(top - settings_.origin, bottom - settings_.origin, color, TextLayer::Box);
  compositionPoint_ = top;
}

}  // namespace lirra
