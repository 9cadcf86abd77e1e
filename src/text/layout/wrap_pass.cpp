#include "text/layout/wrap_pass.h"

#include <algorithm>

#include "foundation/numbers/int_conversion.h"
#include "text/text_field.h"

namespace lirra {
namespace {

constexpr size_t kMinWrapWindow = 64;

}  // namespace

WrapPass::WrapPass(TextField& field, TextStorage& storage, WrapRule rule)
    : field_(field),
      storage_(storage),
      settings_{rule, field.FontLanguageCode(), 0},
      flow_(field),
      windowLimit_(kMinWrapWindow) {
  if (!field.options.wordWrap || field.Layout().Bounds().IsEmpty()) settings_.rule = WrapRule::Unwrapped;
}

void WrapPass::Run(int firstLine, int lastLine) {
  const DeviceText::Scope scope(field_.GetDeviceText());
  settings_.averageWidth = AverageWidth(firstLine);
  old_ = storage_.TakeLines(firstLine, EndOfParagraph(std::max(firstLine, lastLine)));
  int index = firstLine;
  for (SkipChars(0); line_ < old_.size(); SkipChars(0)) {
    TextLine& next = old_[line_];
    const LinePlace place{storage_.StartsParagraph(index), flow_.MarginsOfNextLine(next.chars[offset_])};
    if (place.startsParagraph && firstLine + static_cast<int>(line_) > lastLine) break;
    storage_.PutLine(CanKeep(next, place) ? std::move(old_[line_++]) : CutLine(place));
    flow_.PassLine(index++);
  }
  for (; line_ < old_.size(); ++line_) storage_.PutLine(std::move(old_[line_]));
  storage_.FinishLines();
}

// One past the line that ends the paragraph, or past the text.
int WrapPass::EndOfParagraph(int line) const {
  for (; line < storage_.LineCount(); ++line) {
    if (storage_.Line(line).EndsParagraph()) return line + 1;
  }
  return storage_.LineCount();
}

int32_t WrapPass::AverageWidth(int index) {
  const TextLine& line = storage_.Line(index);
  if (settings_.rule == WrapRule::Unwrapped || line.chars.empty()) return 0;
  const LineGeometry geometry = field_.Layout().Geometry(index);
  const double end = field_.Layout().Advance(geometry, line.chars, {0, line.Count()}, geometry.startX);
  return TruncateToInt32((end - geometry.startX) / line.Count());
}

bool WrapPass::CanKeep(const TextLine& line, LinePlace place) const {
  if (offset_ != 0 || line.wrappedBy != settings_.rule || line.place != place) return false;
  return line.EndsParagraph() || line_ + 1 == old_.size() || old_[line_ + 1].wrappedBy;
}

bool WrapPass::FillWindow(size_t limit) {
  window_.clear();
  size_t offset = offset_;
  for (size_t index = line_; index < old_.size(); ++index, offset = 0) {
    const std::span<const TextChar> rest = std::span(old_[index].chars).subspan(offset);
    const size_t count = std::min(rest.size(), limit - window_.size());
    window_.insert(window_.end(), rest.begin(), rest.begin() + count);
    if (count < rest.size()) return false;
    if (old_[index].EndsParagraph()) break;
  }
  return true;
}

// The splitter sees a little more than a line, never the whole of a long paragraph.
int WrapPass::SplitWindow(LinePlace place) {
  for (;; windowLimit_ *= 2) {
    const bool isComplete = FillWindow(windowLimit_);
    const LineGeometry geometry =
        field_.Layout().Geometry(storage_.Paragraphs()[window_.front().paragraph], place);
    const size_t count = LineSplitter(field_, settings_, geometry, window_).Split();
    if (isComplete || count <= window_.size() / 2) {
      windowLimit_ = std::max(3 * count, kMinWrapWindow);
      return static_cast<int>(count);
    }
  }
}

TextLine WrapPass::CutLine(LinePlace place) {
  const int count = SplitWindow(place);
  TextLine line;
  line.chars.assign(window_.begin(), window_.begin() + count);
  line.wrappedBy = settings_.rule;
  line.place = place;
  SkipChars(count);
  return line;
}

// Leaves the cursor on a character, or past all lines.
void WrapPass::SkipChars(int count) {
  offset_ += count;
  while (line_ < old_.size() && offset_ >= old_[line_].Count()) offset_ -= old_[line_++].Count();
}

}  // namespace lirra
