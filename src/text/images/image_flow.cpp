#include "text/images/image_flow.h"

#include <algorithm>

#include "text/text_field.h"

namespace lirra {

void ImageFlow::Activate(InlineImage& image, TextChar firstChar) {
  const ParagraphFormat& paragraph = field_.Storage().Paragraphs()[firstChar.paragraph];
  image.top = height_;
  image.margin = (image.alignsRight ? paragraph.rightMargin : paragraph.leftMargin) / kTwipsPerPixel;
  if (image.height != 0) active_.push_back(&image);
}

ImageMargins ImageFlow::MarginsOfNextLine(TextChar firstChar) {
  if (!field_.HasInlineImages()) return {};
  // An image that opens the text has no line above it to hang from.
  InlineImage& first = *field_.Images().All().front();
  if (charCount_ == 0 && (first.beforeAnyText || first.index == 0)) {
    Activate(first, firstChar);
    nextImage_ = first.index == 0 ? 1 : 0;
  }
  ImageMargins margins;
  for (const InlineImage* image : active_) {
    (image->alignsRight ? margins.right : margins.left) =
        (image->margin + 2 * image->hspace + image->width) * kTwipsPerPixel;
  }
  return margins;
}

void ImageFlow::PassLine(int index) {
  if (!field_.HasInlineImages()) return;
  const InlineImages& images = field_.Images();
  const TextLine& line = field_.Storage().Line(index);
  height_ += field_.Layout().Metrics(index).height;
  charCount_ += line.Count();
  for (; nextImage_ < images.All().size() && images.All()[nextImage_]->index <= charCount_; ++nextImage_) {
    Activate(*images.All()[nextImage_], line.chars.front());
  }
  std::erase_if(active_, [&](const InlineImage* image) {
    return height_ >= image->top + images.CoveredHeight(*image);
  });
}

}  // namespace lirra
