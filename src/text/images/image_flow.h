// Follows a layout of the whole text from the top, gives each image its place below the line that holds its
// placeholder, and tells how much room the images take from the lines beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/storage/text_line.h"

namespace lirra {

class TextField;
struct InlineImage;

class ImageFlow {
 public:
  explicit ImageFlow(TextField& field) : field_(field) {}

  ImageMargins MarginsOfNextLine(TextChar firstChar);
  // To be called when the line has been stored.
  void PassLine(int line);

 private:
  void Activate(InlineImage& image, TextChar firstChar);

  TextField& field_;
  std::vector<InlineImage*> active_;  // The field's list keeps them alive.
  size_t nextImage_ = 0;
  int charCount_ = 0;
  int32_t height_ = 0;
};

}  // namespace lirra
