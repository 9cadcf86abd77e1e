#include "text/storage/text_storage.h"

#include <iterator>

namespace lirra {

void TextStorage::MoveMarkTo(int line) const {
  while (mark_.line > line) mark_.start -= lines_[--mark_.line].Count();
  while (mark_.line < line) mark_.start += lines_[mark_.line++].Count();
}

LinePosition TextStorage::IndexToLineOffset(int index) const {
  index = std::clamp(index, 0, length_);
  while (mark_.start > index) MoveMarkTo(mark_.line - 1);
  while (mark_.line + 1 < LineCount() && mark_.start + lines_[mark_.line].Count() <= index)
    MoveMarkTo(mark_.line + 1);
  return {mark_.line, index - mark_.start};
}

int TextStorage::LineOffsetToIndex(LinePosition position) const {
  if (position.line < 0) return 0;
  if (position.line >= LineCount()) return length_;
  MoveMarkTo(position.line);
  return mark_.start + std::clamp(position.offset, 0, lines_[position.line].ContentCount());
}

const TextChar* TextStorage::Find(int index) const {
  if (index < 0 || index >= length_) return nullptr;
  const LinePosition at = IndexToLineOffset(index);
  return &lines_[at.line].chars[at.offset];
}

char16_t TextStorage::CharAt(int index) const {
  const TextChar* found = Find(index);
  return found ? found->code : 0;
}

std::vector<TextChar> TextStorage::CopyChars(TextRange range) const {
  std::vector<TextChar> chars;
  ForEachChar(range, [&](TextChar c) { chars.push_back(c); });
  return chars;
}

int TextStorage::Insert(LinePosition at, std::span<const TextChar> chars) {
  MoveMarkTo(at.line);
  ++revision_;
  length_ += static_cast<int>(chars.size());
  TextLine& first = lines_[at.line];
  first.DropCaches();
  const std::vector<TextChar> tail(first.chars.begin() + at.offset, first.chars.end());
  first.chars.resize(at.offset);

  std::vector<TextLine> added;
  TextLine* line = &first;
  for (auto from = chars.begin(); from != chars.end();) {
    const auto lineEnd = std::find_if(from, chars.end(), [](TextChar c) { return IsLineEnd(c.code); });
    const auto to = lineEnd == chars.end() ? lineEnd : lineEnd + 1;
    line->chars.insert(line->chars.end(), from, to);
    if (to != lineEnd) line = &added.emplace_back();
    from = to;
  }
  line->chars.insert(line->chars.end(), tail.begin(), tail.end());
  lines_.insert(lines_.begin() + at.line + 1, std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
  return at.line + static_cast<int>(added.size());
}

void TextStorage::Remove(TextRange range) {
  range = {std::max(range.begin, 0), std::min(range.end, length_)};
  if (range.IsEmpty()) return;
  const LinePosition to = IndexToLineOffset(range.end);
  const LinePosition from = IndexToLineOffset(range.begin);
  ++revision_;
  length_ -= range.end - range.begin;
  TextLine& first = lines_[from.line];
  TextLine& last = lines_[to.line];
  first.DropCaches();
  last.DropCaches();
  if (from.line == to.line) {
    first.chars.erase(first.chars.begin() + from.offset, first.chars.begin() + to.offset);
    return;
  }
  first.chars.resize(from.offset);
  last.chars.erase(last.chars.begin(), last.chars.begin() + to.offset);
  lines_.erase(lines_.begin() + from.line + 1, lines_.begin() + to.line);
}

void TextStorage::WriteFormats(int begin, std::span<const TextChar> chars) {
  ++revision_;
  for (LinePosition at = IndexToLineOffset(begin); !chars.empty() && at.line < LineCount();
       at = {at.line + 1, 0}) {
    TextLine& line = lines_[at.line];
    line.DropCaches();
    for (; at.offset < line.Count() && !chars.empty(); chars = chars.subspan(1)) {
      TextChar& target = line.chars[at.offset++];
      target = {target.code, chars.front().format, chars.front().paragraph};
    }
  }
}

void TextStorage::Clear() {
  lines_ = std::vector<TextLine>(1);
  length_ = 0;
  mark_ = {};
  ++revision_;
}

std::vector<TextLine> TextStorage::TakeLines(int first, int end) {
  MoveMarkTo(first);
  refill_ = {first, end, {}};
  return {std::make_move_iterator(lines_.begin() + first), std::make_move_iterator(lines_.begin() + end)};
}

// The lines after the taken ones move only when their number changes, and then once.
void TextStorage::PutLine(TextLine line) {
  if (refill_.next == refill_.end && refill_.end < LineCount()) {
    refill_.tail.assign(std::make_move_iterator(lines_.begin() + refill_.end),
                        std::make_move_iterator(lines_.end()));
    lines_.resize(refill_.end);
  }
  if (refill_.next < refill_.end) {
    lines_[refill_.next] = std::move(line);
  } else {
    lines_.push_back(std::move(line));
    ++refill_.end;
  }
  ++refill_.next;
}

void TextStorage::FinishLines() {
  lines_.erase(lines_.begin() + refill_.next, lines_.begin() + refill_.end);
  lines_.insert(lines_.end(), std::make_move_iterator(refill_.tail.begin()),
                std::make_move_iterator(refill_.tail.end()));
  refill_ = {};
  if (StartsParagraph(LineCount())) lines_.emplace_back();
  MoveMarkTo(std::min(mark_.line, LineCount() - 1));
}

std::vector<bool> TextStorage::IndexesInUse(uint16_t TextChar::*member) const {
  std::vector<bool> used(FormatTable<TextFormat>::kCapacity);
  ForEachChar({0, length_}, [&](TextChar c) { used[c.*member] = true; });
  for (const TextChar c : savedChars) used[c.*member] = true;
  return used;
}

std::optional<uint16_t> TextStorage::Intern(const TextFormat& format) {
  if (const std::optional<uint16_t> index = formats_.Intern(format)) return index;
  const std::vector<bool> used = IndexesInUse(&TextChar::format);
  formats_.ReleaseAllBut(used);
  formatMetrics.clear();
  return formats_.Intern(format);
}

std::optional<uint16_t> TextStorage::Intern(const ParagraphFormat& paragraph) {
  if (const std::optional<uint16_t> index = paragraphs_.Intern(paragraph)) return index;
  paragraphs_.ReleaseAllBut(IndexesInUse(&TextChar::paragraph));
  return paragraphs_.Intern(paragraph);
}

void TextStorage::SetColorOfAllFormats(Rgba8 color) {
  formats_.ChangeAll([color](TextFormat& format) { format.color = color; });
}

}  // namespace lirra
