// Chooses where one line ends. It starts from an estimate by the average character width and moves from there
// a word at a time; single characters are measured only where no word fits. Each content version keeps its
// own rule, since movies were laid out by it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "text/layout/text_layout.h"

namespace lirra {

class TextField;

class LineSplitter {
 public:
  struct Settings {
    WrapRule rule;
    uint8_t language;
    int32_t averageWidth;
  };

  // The characters are those from the start of the line on, at least one; only the last may be a CR or LF.
  LineSplitter(TextField& field, const Settings& settings, const LineGeometry& geometry,
               std::span<const TextChar> chars);

  // How many of them make the line. All of them means that any that follow must be considered too.
  int Split();

 private:
  int SplitVersion8();
  int SplitVersion7();
  int SplitForReflow();

  int Estimate() const;
  bool BreaksAfter(int index) const;
  std::optional<int> BreakAtOrBefore(int index) const;
  std::optional<int> BreakBeyond(int index) const;
  double XOf(int offset) const;
  bool Overflows() const { return x_ > wrapX_; }

  // These move the end of the line.
  void MoveTo(int last);
  bool StartAt(int estimate);
  void ShrinkByWords();
  void ShrinkByChars();
  bool GrowTo(int last);
  bool GrowByWords();

  TextField& field_;
  const Settings& settings_;
  const LineGeometry& geometry_;
  const std::span<const TextChar> chars_;
  const int end_;  // The last character.
  int32_t baseX_;  // The left margin, without indents.
  int32_t wrapX_;
  int last_ = -1;  // The last character of the line so far,
  double x_;       // and where it ends.
};

}  // namespace lirra
