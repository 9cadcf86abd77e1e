// Bitmap characters: pixels that are deflated here, or a JPEG, PNG or GIF file that is stored as it is.
#pragma once

#include <span>
#include <vector>

#include "movie_builder/writer.h"

namespace lirra::build {

class Bitmap {
 public:
  // Row by row and not premultiplied. The tag has alpha when any of the colors does.
  static Bitmap FromColors(int width, int height, const std::vector<Color>& pixels);
  static Bitmap FromColors15(int width, int height, const std::vector<Color>& pixels);
  // With 1, 2, 4 or 8 bits to an index.
  static Bitmap FromIndices(int width, int height, const std::vector<Color>& palette, const Bytes& indices,
                            int bitsPerIndex = 8);
  static Bitmap FromImage(std::span<const uint8_t> file);
  static Bitmap FromJpegWithAlpha(std::span<const uint8_t> jpeg, std::span<const uint8_t> alphaPlane);
  // Relies on the movie's SharedJpegTables tag.
  static Bitmap FromJpegWithoutTables(std::span<const uint8_t> jpeg);

  TagCode Tag() const { return tag_; }
  void Write(Writer& out) const { out.Append(body_); }

 private:
  Bitmap(TagCode tag, const Writer& body) : tag_(tag), body_(body.Data()) {}

  TagCode tag_;
  Bytes body_;
};

}  // namespace lirra::build
