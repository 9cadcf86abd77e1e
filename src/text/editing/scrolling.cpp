#include <algorithm>
#include <utility>

#include "foundation/numbers/int_conversion.h"
#include "platform/clock.h"
#include "player/display/display.h"
#include "player/player.h"
#include "text/text_field.h"

namespace lirra {

void TextField::SetScrollLine(int line) { scroll_.line = line <= 0 ? 0 : std::min(line, MaxScrollLine()); }

void TextField::SetHScroll(int32_t x) {
  const bool canScroll = options.hscrollSetByScript || (!options.wordWrap && options.selectable);
  scroll_.x = x <= 0 || !canScroll ? 0 : std::min(x, layout_.MaxHScroll());
}

void TextField::ScrollToCaret() {
  constexpr int32_t kCaretRoom = 4;
  const LinePosition caret = storage_.IndexToLineOffset(caret_);
  if (caret.line < scroll_.line) {
    scroll_.line = caret.line;
  } else if (const int visible = VisibleLineCount(); caret.line - scroll_.line >= visible) {
    SetScrollLine(caret.line - visible + 1);
  }
  if (options.wordWrap) return;

  const Rect& bounds = layout_.Bounds();
  const int32_t step = layout_.HScrollStep();
  const int32_t x = TruncateToInt32(layout_.CharX(caret)) - scroll_.x;
  if (newParagraph.align != TextAlign::Right && x >= bounds.xmax - kCaretRoom) {
    SetHScroll(scroll_.x + step * ((step + x - bounds.xmax + kCaretRoom - 1) / step));
  } else if (x < bounds.xmin) {
    SetHScroll(scroll_.x - step * ((step + bounds.xmin - x - 1) / step));
  }
}

bool TextField::UpdateScrollEvents() {
  if (!HasScriptListeners()) return false;
  const ScrollReport report{scroll_, {MaxScrollLine(), layout_.MaxHScroll()}};
  if (std::exchange(reportedScroll_, report) == report) return false;
  if (!std::exchange(scrollEventPending_, true)) {
    player_.display->actions.normal.AppendEvent(player_, ClipEvent::Scroller, *object_->OwnTimeline());
  }
  images_.PositionClips();
  return true;
}

void TextField::DragAutoScroll() {
  constexpr int64_t kStepMs = 100;
  const Rect& bounds = layout_.Bounds();
  if (!options.selectable || !mouse_.selecting || bounds.ContainsPoint(mouse_.position)) return;
  if (Clock::NowMs() - mouse_.scrollTime < kStepMs) return;
  mouse_.scrollTime = Clock::NowMs();

  const int before = scroll_.line;
  if (mouse_.position.y < bounds.ymin && caret_ > 0) SetScrollLine(before - 1);
  if (mouse_.position.y > bounds.ymax && caret_ < Length()) SetScrollLine(before + 1);
  if (options.wordWrap && scroll_.line == before) return;
  if (!options.wordWrap) ScrollSidewaysToMouse();
  SelectToPoint(mouse_.position, false);
  MarkChanged();
}

void TextField::ScrollSidewaysToMouse() {
  const LinePosition caret = storage_.IndexToLineOffset(caret_);
  const int32_t step = layout_.HScrollStep();
  if (mouse_.position.x > layout_.Bounds().xmax && caret.offset < storage_.Line(caret.line).ContentCount()) {
    const int32_t lineWidth = TruncateToInt32(layout_.LineEndX(caret.line) - layout_.CharX({caret.line, 0}));
    SetHScroll(std::min(scroll_.x + step, lineWidth - step));
  } else if (mouse_.position.x < layout_.Bounds().xmin && caret.offset > 0) {
    SetHScroll(scroll_.x - step);
  }
}

}  // namespace lirra
