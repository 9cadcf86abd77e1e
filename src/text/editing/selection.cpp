#include <algorithm>
#include <utility>

#include "foundation/numbers/int_conversion.h"
#include "platform/clock.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/raster/raster_context.h"
#include "text/editing/caret_movement.h"
#include "text/text_field.h"

namespace lirra {

void TextField::SetSelection(int anchor, int caret, bool withoutScrolling) {
  anchor = std::clamp(anchor, 0, Length());
  caret = std::clamp(caret, 0, Length());
  if (anchor == anchor_ && caret == caret_) return;
  anchor_ = anchor;
  caret_ = caret;
  if (const TextChar* model =
          storage_.Find(version_ >= 8 && mouse_.selecting ? std::max(caret - 1, 0) : caret)) {
    newFormat = storage_.Formats()[model->format];
    // Text that is typed beside a picture is not another picture.
    newFormat.SetImageTag({});
  }
  if (!withoutScrolling) ScrollToCaret();
}

Point TextField::ToLayoutSpace(Point point) const {
  if (!options.embeddedFonts || !object_) return point;
  return layout_.FromDevice().TransformPoint(object_->TargetRasterContext().ScalePoint(point));
}

// With `nearest` the place between two characters, else the character that the point is on.
LinePosition TextField::PositionAtPoint(Point point, bool nearest) {
  const Rect& bounds = layout_.Bounds();
  const int32_t x = std::min(std::max(point.x, bounds.xmin), bounds.xmax) + scroll_.x;
  const int32_t y = std::min(std::max(point.y, bounds.ymin), bounds.ymax);
  int line = std::min(scroll_.line, storage_.LineCount() - 1);
  for (int32_t bottom = bounds.ymin; line + 1 < storage_.LineCount(); ++line) {
    bottom += layout_.Metrics(line).height;
    if (y < bottom || bottom >= bounds.ymax) break;
  }
  const int offset = layout_.OffsetAtX(line, x);
  if (offset == 0 || offset > storage_.Line(line).Count()) return {line, offset};
  const bool before =
      !nearest || x < TruncateToInt32(layout_.CharX({line, offset - 1}) + layout_.CharX({line, offset})) / 2;
  return {line, offset - before};
}

int TextField::CaretIndexAtPoint(Point point) {
  return storage_.LineOffsetToIndex(PositionAtPoint(ToLayoutSpace(point), true));
}

void TextField::OnMouseDown(Point point, TextMouseEvent event) {
  if (event == TextMouseEvent::StrayRelease) return;
  if (event == TextMouseEvent::Release) FollowLinkAt(point);
  if (event == TextMouseEvent::Press) mouse_.pressedAt = point;
  if (!options.selectable || (event != TextMouseEvent::Press && !mouse_.selecting)) return;

  point = ToLayoutSpace(point);
  if (event == TextMouseEvent::Press) {
    const int64_t lastClick = std::exchange(mouse_.clickTime, Clock::NowMs());
    if (point == mouse_.position && mouse_.clickTime - lastClick < player_.DoubleClickMs()) {
      const TextRange word = CaretMovement::WordAround(*this, caret_);
      return SetSelection(word.begin, word.end);
    }
  }
  SelectToPoint(point, event == TextMouseEvent::Release);
}

void TextField::SelectToPoint(Point point, bool release) {
  constexpr int kShiftVirtualKey = 0x10;
  mouse_.position = point;
  const int index = storage_.LineOffsetToIndex(PositionAtPoint(point, true));
  const bool extends = mouse_.selecting || player_.GetKeyStateIfFocused(kShiftVirtualKey);
  mouse_.selecting = !release;
  SetSelection(extends ? anchor_ : index, index);
}

}  // namespace lirra
