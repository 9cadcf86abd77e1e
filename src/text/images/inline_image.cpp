#include "text/images/inline_image.h"

#include <algorithm>
#include <string_view>

namespace lirra {

bool InlineImage::IsLoadedFromUrl() const {
  static constexpr std::string_view kExtensions[] = {".jpg", ".lrm", ".png", ".gif",
                                                     ".JPG", ".LRM", ".PNG", ".GIF"};
  return std::any_of(std::begin(kExtensions), std::end(kExtensions), [this](std::string_view extension) {
    return source.find(extension) != std::string::npos;
  });
}

}  // namespace lirra
