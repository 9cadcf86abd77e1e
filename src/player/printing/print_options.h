// What a "Print:" or "PrintAsBitmap:" URL asks for.
#pragma once

#include <string_view>

namespace lirra {

// Whose bounds are fitted to the page.
enum class PrintExtent { Movie, AllFrames, EachFrame };

struct PrintOptions {
  bool asBitmap = false;
  PrintExtent extent = PrintExtent::Movie;
  // The path of the clip as the script gave it; only with the movie's extent, and never just "/".
  std::string_view target{};
  bool offerCurrentFrame = false;  // For the Print command: the dialog may choose between it and all frames.
};

}  // namespace lirra
