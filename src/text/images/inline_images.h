// The pictures of one field, in the order of their placeholders. Placing and removing their clips may run scripts, so
// neither happens while lines are being laid out.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/gc/rooted.h"
#include "foundation/geometry/point.h"
#include "text/images/inline_image.h"
#include "text/storage/text_storage.h"

namespace lirra {

class DisplayObject;
class TextField;

class InlineImages {
 public:
  using List = std::vector<RootedPtr<InlineImage>>;

  explicit InlineImages(TextField& field) : field_(field) {}

  bool IsEmpty() const { return images_.empty(); }
  const List& All() const { return images_; }
  InlineImage* FindByClip(const DisplayObject& clip) const;
  // The point is in layout space.
  InlineImage* FindAt(Point point) const;

  void Append(InlineImage& image) { images_.emplace_back(&image); }
  void AdjustForInsert(int index, int count);
  // Takes out and returns the images of the range, whose clips are still to be removed.
  [[nodiscard]] List AdjustForDelete(TextRange range);
  void RemoveClips(const List& images);
  // For when the clips go with the field.
  void Forget() { images_.clear(); }

  // Places the symbols and starts the loads.
  void PlaceClips();
  // True when the picture has brought its own size, so that the text must flow anew.
  bool OnLoaded(InlineImage& image, Point size);
  void PositionClips();

  // The height that an image keeps free of text, in layout units.
  int32_t CoveredHeight(const InlineImage& image) const;
  // The lowest edge of any image, in twips.
  int32_t Bottom() const;

 private:
  void PlaceClip(InlineImage& image, int depth);
  void SizeSymbol(InlineImage& image, DisplayObject& clip);
  void RequestPicture(const InlineImage& image, DisplayObject& clip);
  void MakeMask(InlineImage& image);
  double PixelsPerUnit() const;

  TextField& field_;
  List images_;
};

}  // namespace lirra
