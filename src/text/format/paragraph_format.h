// How the lines of a paragraph are placed. Every character names one, and a line goes by that of its first. Lengths are
// in twips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text/format/shared_list.h"

namespace lirra {

// The codes of movie files, which may hold others too; those are laid out as Left.
enum class TextAlign : uint8_t { Left, Right, Center, Justify };

class ParagraphFormat {
 public:
  // In points, from the left margin.
  std::span<const int32_t> TabStops() const { return tabStops_.Items(); }
  void SetTabStops(std::span<const int32_t> stops) { tabStops_ = SharedList<int32_t>(stops); }
  // As in "36,72". Whatever is neither a digit nor a comma is ignored.
  void ParseTabStops(std::string_view text);
  std::string TabStopsText() const;

  // Whether it has nothing to say but alignment and bullet.
  bool IsDefault() const;
  bool operator==(const ParagraphFormat&) const = default;
  size_t Hash() const;

  TextAlign align = TextAlign::Left;
  bool bullet = false;
  int32_t leftMargin = 0;
  int32_t rightMargin = 0;
  int32_t indent = 0;  // Of the first line only.
  int32_t blockIndent = 0;
  int32_t leading = 0;

 private:
  SharedList<int32_t> tabStops_;
};

}  // namespace lirra
