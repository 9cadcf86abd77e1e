// Draws the visible lines of a field through its device text: highlight, text, underlines, bullets and the
// caret. The device text's scope is open, and the layout is up to date.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"
#include "text/storage/text_storage.h"

namespace lirra {

class AdvancedTextRun;
class DeviceText;
class TextField;
class TextLayout;

class FieldPainter {
 public:
  struct Settings {
    Point origin;                 // The point of layout space that lands on the target's corner.
    Rect visible = Rect::Huge();  // Lines wholly above or below it are left out.
    bool showsCaret = false;
  };

  FieldPainter(TextField& field, const Settings& settings);

  void PaintBox();
  void ClipToText();
  // Returns where the caret or the selection begins, if that is in view.
  std::optional<Point> PaintLines();

 private:
  struct Line {
    int index;
    int32_t top;
    LineMetrics metrics;
    std::span<const TextChar> chars;  // Without the CR or LF.
    TextRange selected;               // As offsets; it may reach beyond the line on either side.
    TextAlign align;
  };

  void PaintLine(int index, int32_t top, const LineMetrics& metrics);
  int RunEnd(const Line& line, int begin) const;
  void PaintRun(const Line& line, TextRange run);
  void PaintBullet(const Line& line, int firstRunEnd);
  void PaintCaret(const Line& line, int offset);
  void DrawChars(const Line& line, double x, std::span<const TextChar> chars, Rgba8 color);
  double XOf(const Line& line, int offset);
  const TextFormat& FormatOf(TextChar c) const;
  Rect OnTarget(Rect area) const;

  TextField& field_;
  TextLayout& layout_;
  DeviceText& text_;
  const Settings settings_;
  std::optional<Point> compositionPoint_;
};

}  // namespace lirra
