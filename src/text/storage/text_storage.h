// The characters of a field, held as its lines, and the formats that they name. There is always a line, and a
// text that ends in CR or LF is followed by an empty one. Edits never break or join lines for their width:
// that is left to the layout, which takes the lines out and puts them back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "text/device_text.h"
#include "text/format/format_table.h"
#include "text/format/paragraph_format.h"
#include "text/format/text_format.h"
#include "text/storage/text_line.h"

namespace lirra {

struct LinePosition {
  int line = 0;
  int offset = 0;

  bool operator==(const LinePosition&) const = default;
};

// Characters from `begin` up to, but not including, `end`.
struct TextRange {
  int begin = 0;
  int end = 0;

  bool IsEmpty() const { return begin >= end; }
  bool operator==(const TextRange&) const = default;
};

class TextStorage {
 public:
  static constexpr int kMaxLength = 1 << 24;

  int Length() const { return length_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const TextLine& Line(int line) const { return lines_[line]; }
  // For its caches; the characters change only through this class.
  TextLine& Line(int line) { return lines_[line]; }
  bool StartsParagraph(int line) const { return line == 0 || lines_[line - 1].EndsParagraph(); }
  // Differs after every change of a character or its formats.
  uint64_t Revision() const { return revision_; }

  // These take time in the distance from the place that was last asked for. An index past the text gives its
  // end.
  LinePosition IndexToLineOffset(int index) const;
  // The offset stops short of a CR or LF. Lines above the text give 0, lines below it its length.
  int LineOffsetToIndex(LinePosition position) const;
  // Null and 0 outside the text.
  const TextChar* Find(int index) const;
  char16_t CharAt(int index) const;

  // Both visit the part of the range that lies within the text; the first, a line's share at a time.
  template <typename Visit>
  void ForEachPiece(TextRange range, Visit visit) const {
    const int begin = std::max(range.begin, 0);
    int left = range.IsEmpty() ? 0 : std::min(range.end, length_) - begin;
    for (LinePosition at = IndexToLineOffset(begin); left > 0; at = {at.line + 1, 0}) {
      const TextLine& line = lines_[at.line];
      const int count = std::min(left, line.Count() - at.offset);
      if (count > 0) visit(std::span(line.chars).subspan(at.offset, count));
      left -= count;
    }
  }
  template <typename Visit>
  void ForEachChar(TextRange range, Visit visit) const {
    ForEachPiece(range, [&](std::span<const TextChar> piece) {
      for (const TextChar c : piece) visit(c);
    });
  }
  std::vector<TextChar> CopyChars(TextRange range) const;

  // Returns the last line that it touched.
  int Insert(LinePosition at, std::span<const TextChar> chars);
  // The lines at the two ends of the range stay apart, even if empty.
  void Remove(TextRange range);
  // Gives the characters from `begin` on the formats of these.
  void WriteFormats(int begin, std::span<const TextChar> chars);
  // The formats stay.
  void Clear();

  // Takes the lines from `first` up to `end` out, to be put back in order, holding the same characters, and
  // then finished. Until then their places are empty.
  std::vector<TextLine> TakeLines(int first, int end);
  void PutLine(TextLine line);
  void FinishLines();

  const FormatTable<TextFormat>& Formats() const { return formats_; }
  const FormatTable<ParagraphFormat>& Paragraphs() const { return paragraphs_; }
  // Nothing when all indexes are in use, by the text or by `savedChars`.
  std::optional<uint16_t> Intern(const TextFormat& format);
  std::optional<uint16_t> Intern(const ParagraphFormat& paragraph);
  void SetColorOfAllFormats(Rgba8 color);

  // The characters of a link as they were before its hover style.
  std::vector<TextChar> savedChars;
  // By format index, filled in by the layout.
  std::vector<std::optional<FontMetrics>> formatMetrics;

 private:
  // A line and the index of its first character.
  struct Mark {
    int line = 0;
    int start = 0;
  };

  // The places of the lines that were taken out, where the next one is put, and the lines after them while
  // more are put than were taken.
  struct Refill {
    int next = 0;
    int end = 0;
    std::vector<TextLine> tail;
  };

  void MoveMarkTo(int line) const;
  std::vector<bool> IndexesInUse(uint16_t TextChar::*member) const;

  std::vector<TextLine> lines_{1};
  int length_ = 0;
  uint64_t revision_ = 0;
  mutable Mark mark_;
  Refill refill_;
  FormatTable<TextFormat> formats_;
  FormatTable<ParagraphFormat> paragraphs_;
};

}  // namespace lirra
