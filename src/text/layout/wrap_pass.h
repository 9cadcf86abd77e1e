// Cuts the text of a field into lines again, from some line to the end of a paragraph. It takes the old lines
// out of the storage, reads on through them as one stream and puts new ones back. An old line is put back as
// it is when neither it, nor the line that it runs into, nor its place has changed since it was cut, so an
// edit costs only the lines that it moves.
#pragma once

#include <cstdint>
#include <vector>

#include "text/images/image_flow.h"
#include "text/layout/line_splitter.h"
#include "text/storage/text_storage.h"

namespace lirra {

class TextField;

class WrapPass {
 public:
  WrapPass(TextField& field, TextStorage& storage, WrapRule rule);

  // Paragraphs that begin after `lastLine` keep their lines.
  void Run(int firstLine, int lastLine);

 private:
  int32_t AverageWidth(int line);
  int EndOfParagraph(int line) const;
  bool CanKeep(const TextLine& line, LinePlace place) const;
  // Copies up to `limit` characters from the cursor on. True when they reach the end of the paragraph.
  bool FillWindow(size_t limit);
  int SplitWindow(LinePlace place);
  TextLine CutLine(LinePlace place);
  void SkipChars(int count);

  TextField& field_;
  TextStorage& storage_;
  LineSplitter::Settings settings_;
  ImageFlow flow_;
  std::vector<TextLine> old_;
  size_t line_ = 0;  // The cursor, in the old lines.
  int offset_ = 0;
  std::vector<TextChar> window_;
  size_t windowLimit_;
};

}  // namespace lirra
