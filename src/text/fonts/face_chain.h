// The installed faces in the order in which they answer a request: the best match, and behind it those that
// lend the characters which it lacks. A face is opened when a character first needs it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/fonts/font_request.h"

namespace lirra {

class FontFace;

struct FaceGlyph {
  FontFace* face = nullptr;  // Null when no font can be opened at all.
  uint32_t index = 0;
};

class FaceChain {
 public:
  explicit FaceChain(const FaceRequest& request);
  ~FaceChain();

  FontFace* MainFace() const { return main_.get(); }
  // A character that no face has gets the main face's sign for a missing glyph.
  FaceGlyph Find(char32_t character);

  const bool bold;
  const bool italic;

 private:
  struct Fallbacks;

  std::shared_ptr<FontFace> main_;
  std::unique_ptr<Fallbacks> fallbacks_;
};

}  // namespace lirra
