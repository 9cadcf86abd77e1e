#include "text/layout/line_splitter.h"

#include <algorithm>

#include "foundation/numbers/int_conversion.h"
#include "foundation/text/text_encoding.h"
#include "text/layout/line_break.h"
#include "text/text_field.h"

namespace lirra {

LineSplitter::LineSplitter(TextField& field, const Settings& settings, const LineGeometry& geometry,
                           std::span<const TextChar> chars)
    : field_(field),
      settings_(settings),
      geometry_(geometry),
      chars_(chars),
      end_(static_cast<int>(chars.size()) - 1),
      x_(geometry.startX) {
  const Rect& bounds = field.Layout().Bounds();
  baseX_ = std::min(bounds.xmin + geometry.leftMargin, bounds.xmax);
  wrapX_ = std::max({bounds.xmin, bounds.xmax - geometry.rightMargin, baseX_});
}

int LineSplitter::Split() {
  switch (settings_.rule) {
    case WrapRule::Version8: return SplitVersion8();
    case WrapRule::Version7: return SplitVersion7();
    case WrapRule::Reflow: return SplitForReflow();
    case WrapRule::Unwrapped: break;
  }
  return end_ + 1;
}

int LineSplitter::Estimate() const {
  if (settings_.averageWidth < 1) return end_;
  int last = (wrapX_ - baseX_) / settings_.averageWidth;
  if (last != 1) --last;
  return last <= 0 || last > end_ ? end_ : last;
}

bool LineSplitter::BreaksAfter(int index) const {
  const TextChar before = chars_[index];
  const char16_t after = index < end_ ? chars_[index + 1].code : 0;
  if (settings_.rule == WrapRule::Version8)
    return LineBreak::AllowedForWrap8(before.code, after, settings_.language);
  if (field_.ContentVersion() >= Text::kFirstUtf8Version)
    return LineBreak::AllowedForLanguage(before.code, after, settings_.language);
  return LineBreak::AllowedDbcs(before.code, after,
                                field_.Storage().Formats()[before.format].style.doubleByte);
}

std::optional<int> LineSplitter::BreakAtOrBefore(int index) const {
  for (; index >= 0; --index) {
    if (BreaksAfter(index)) return index;
  }
  return std::nullopt;
}

std::optional<int> LineSplitter::BreakBeyond(int index) const {
  while (++index <= end_) {
    if (BreaksAfter(index)) return index;
  }
  return std::nullopt;
}

double LineSplitter::XOf(int offset) const {
  return field_.Layout().Advance(geometry_, chars_, {0, offset}, geometry_.startX);
}

void LineSplitter::MoveTo(int last) {
  TextLayout& layout = field_.Layout();
  if (last >= last_) {
    x_ = layout.Advance(geometry_, chars_, {last_ + 1, last + 1}, x_);
  } else {
    // A tab has no width of its own to take off again.
    const std::span<const TextChar> dropped = chars_.subspan(last + 1, last_ - last);
    const bool dropsTab =
        std::any_of(dropped.begin(), dropped.end(), [](TextChar c) { return c.code == u'\t'; });
    x_ = dropsTab ? XOf(last + 1) : x_ - layout.Advance(geometry_, chars_, {last + 1, last_ + 1}, 0);
  }
  last_ = last;
}

// Goes to the last break up to the estimate, and tells whether there is one.
bool LineSplitter::StartAt(int estimate) {
  const std::optional<int> found = BreakAtOrBefore(estimate);
  last_ = found.value_or(estimate);
  x_ = XOf(last_ + 1);
  return found.has_value();
}

void LineSplitter::ShrinkByWords() {
  while (Overflows()) {
    const std::optional<int> earlier = BreakAtOrBefore(last_ - 1);
    if (!earlier) return;
    MoveTo(*earlier);
  }
}

void LineSplitter::ShrinkByChars() {
  while (Overflows() && last_ > 0) MoveTo(last_ - 1);
}

bool LineSplitter::GrowTo(int last) {
  const double x = field_.Layout().Advance(geometry_, chars_, {last_ + 1, last + 1}, x_);
  if (x > wrapX_) return false;
  last_ = last;
  x_ = x;
  return true;
}

// True when the line has reached a break or the end of the characters.
bool LineSplitter::GrowByWords() {
  const int before = last_;
  while (x_ < wrapX_ && last_ < end_) {
    const std::optional<int> next = BreakBeyond(last_);
    // The last word of a paragraph must leave some room.
    if (!next && field_.Layout().Advance(geometry_, chars_, {last_ + 1, end_ + 1}, x_) < wrapX_) last_ = end_;
    if (!next || !GrowTo(*next)) break;
  }
  return last_ != before;
}

int LineSplitter::SplitVersion8() {
  StartAt(Estimate());
  // Fitted glyphs are slow to measure, so the estimate is scaled down rather than walked back.
  while (geometry_.advancedRun && Overflows() && last_ > 0) {
    const double width = x_ - baseX_;
    const int scaled = width < 1 ? 0 : TruncateToInt32(static_cast<double>(wrapX_ - baseX_) * last_ / width);
    StartAt(std::clamp(scaled, 0, last_ - 1));
  }
  if (Overflows()) {
    ShrinkByWords();
    ShrinkByChars();
  } else {
    GrowByWords();
  }
  int count = last_ + 1;
  while (count <= end_ && IsTrailingSpace(chars_[count].code)) ++count;
  return count <= end_ && IsLineEnd(chars_[count].code) ? count + 1 : count;
}

int LineSplitter::SplitVersion7() {
  const bool startsAtBreak = StartAt(Estimate());
  if (Overflows()) {
    ShrinkByWords();
    ShrinkByChars();
  } else if (!GrowByWords() && !startsAtBreak) {
    while (last_ < end_ && GrowTo(last_ + 1)) continue;
  }
  if (last_ == end_) return end_ + 1;
  const char16_t next = chars_[last_ + 1].code;
  if (next == u' ' || next == u'\n') return last_ + 2;
  if (const std::optional<int> found = BreakAtOrBefore(last_)) return *found + 1;
  return last_ > 0 ? last_ + 1 : end_ + 1;
}

int LineSplitter::SplitForReflow() {
  const int all = end_ + 1;
  if (XOf(all) < wrapX_) return all;
  int fitting = std::min(end_, BisectOffsets(all, wrapX_, [this](int offset) { return XOf(offset); }));
  while (fitting > 0 && XOf(fitting) >= wrapX_) --fitting;
  if (fitting < 2) return all;
  const std::optional<int> found = BreakAtOrBefore(fitting - 1);
  return found && *found >= 1 ? *found + 1 : fitting;
}

}  // namespace lirra
