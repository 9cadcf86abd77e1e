#include "text/images/inline_images.h"

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/numbers/int_conversion.h"
#include "player/display/display.h"
#include "player/display/placement_record.h"
#include "player/loading/load_request.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/shapes/drawing_shape.h"
#include "text/text_field.h"

namespace lirra {
namespace {

constexpr int kMaskDepthOffset = 10000;
constexpr int32_t kMaskBottomInset = 60;

// An empty sprite, for a picture to be loaded into or for a mask to be drawn in.
std::shared_ptr<CharacterRecord> NewImageHolder(const DisplayObject& field) {
  Movie* movie = field.character->GetMovie();
  if (!movie) return nullptr;
  std::shared_ptr<CharacterRecord> holder =
      CharacterRecord::Create(*movie, kEmptyClipId, CharacterType::Sprite);
  holder->As<SpriteCharacter>()->frameCount = 1;
  return holder;
}

DrawingShape& NewDrawingOf(DisplayObject& clip) {
  clip.SetDrawingShape(std::make_unique<DrawingShape>(clip));
  return *clip.Ext().drawingShape;
}

void DrawRectangle(DrawingShape& shape, Point size) {
  shape.MoveTo({0, 0});
  for (const Point corner : {Point{size.x, 0}, size, Point{0, size.y}, Point{0, 0}}) shape.LineTo(corner);
}

}  // namespace

InlineImage* InlineImages::FindByClip(const DisplayObject& clip) const {
  const auto found = std::find_if(images_.begin(), images_.end(),
                                  [&](const InlineImage* image) { return image->object.Is(&clip); });
  return found == images_.end() ? nullptr : found->Get();
}

int32_t InlineImages::CoveredHeight(const InlineImage& image) const {
  return field_.ScaleToTwips((image.height + 2 * image.vspace) * kTwipsPerPixel, true);
}

InlineImage* InlineImages::FindAt(Point point) const {
  if (IsEmpty()) return nullptr;
  const Rect& bounds = field_.Layout().Bounds();
  const int32_t textTop = bounds.ymin - field_.ScrolledHeight();
  for (InlineImage* image : images_) {
    const int32_t width = field_.ScaleToTwips((image->width + 2 * image->hspace) * kTwipsPerPixel, false);
    const int32_t left = image->alignsRight ? bounds.xmax - width : bounds.xmin;
    const int32_t top = textTop + image->top;
    if (point.x > left && point.x < left + width && point.y > top && point.y < top + CoveredHeight(*image))
      return image;
  }
  return nullptr;
}

void InlineImages::AdjustForInsert(int index, int count) {
  for (auto image = images_.rbegin(); image != images_.rend() && (*image)->index >= index; ++image)
    (*image)->index += count;
}

InlineImages::List InlineImages::AdjustForDelete(TextRange range) {
  List removed;
  for (InlineImage* image : images_) {
    if (image->index >= range.end) {
      image->index -= range.end - range.begin;
    } else if (image->index >= range.begin) {
      image->removed = true;
      removed.emplace_back(image);
    }
  }
  std::erase_if(images_, [](const InlineImage* image) { return image->removed; });
  return removed;
}

void InlineImages::RemoveClips(const List& images) {
  Display& display = *field_.GetPlayer().display;
  for (const InlineImage* image : images) {
    if (image->object) display.RemoveObject(*image->object.Get());
    if (image->mask) display.RemoveObject(*image->mask.Get());
  }
}

void InlineImages::PlaceClips() {
  int depth = 0;
  for (InlineImage* image : List(images_)) {
    DisplayObject* parent = field_.GetDisplayObject();
    if (!parent) return;
    if (image->object || image->removed) continue;
    while (parent->ChildAtDepth(depth)) ++depth;
    PlaceClip(*image, depth);
  }
}

void InlineImages::PlaceClip(InlineImage& image, int depth) {
  Player& player = field_.GetPlayer();
  DisplayObject& parent = *field_.GetDisplayObject();
  PlacementRecord record;
  record.depth = depth;
  if (image.id) record.name = player.InternInScope(*image.id);
  if (image.IsLoadedFromUrl()) {
    record.character = NewImageHolder(parent);
  } else if (CharacterRecord* symbol =
                 parent.timeline ? parent.timeline->FindExport(image.source) : nullptr) {
    if (CharacterRecord* target = symbol->Resolve()) record.character = target->shared_from_this();
  }
  DisplayObject* clip = record.character ? player.display->PlaceObject(parent, record) : nullptr;
  if (!clip) return;
  image.object = clip;
  if (image.removed) return RemoveClips({&image});
  if (image.IsLoadedFromUrl()) return RequestPicture(image, *clip);
  SizeSymbol(image, *clip);
  MakeMask(image);
}

void InlineImages::SizeSymbol(InlineImage& image, DisplayObject& clip) {
  Player& player = field_.GetPlayer();
  if (image.HasSize()) {
    player.SetClipProperty(clip, ClipProperty::Width, image.width);
    if (!clip.IsRemoved()) player.SetClipProperty(clip, ClipProperty::Height, image.height);
  } else {
    image.width = TruncateToInt32(player.GetClipPropertyNumber(clip.OwnTimeline(), ClipProperty::Width));
    image.height = TruncateToInt32(player.GetClipPropertyNumber(clip.OwnTimeline(), ClipProperty::Height));
  }
}

void InlineImages::RequestPicture(const InlineImage& image, DisplayObject& clip) {
  Player& player = field_.GetPlayer();
  auto request = std::make_unique<LoadRequest>();
  request->url = image.source;
  request->target = player.GetTargetPath(clip.OwnTimeline(), PathSyntax::Slash);
  request->kind.loadTarget = true;
  request->requester = field_.Context();
  player.QueueLoadRequest(std::move(request));
}

void InlineImages::MakeMask(InlineImage& image) {
  DisplayObject* parent = field_.GetDisplayObject();
  DisplayObject* clip = image.object.Get();
  if (!parent || !clip) return;
  if (!image.mask) {
    PlacementRecord record;
    record.character = NewImageHolder(*parent);
    record.depth = clip->depth + kMaskDepthOffset;
    record.name = field_.GetPlayer().InternInScope("clipper-o-Depth" + std::to_string(clip->depth));
    if (record.character) image.mask = parent->GetDisplay().PlaceObject(*parent, record);
  }
  DisplayObject* mask = image.mask.Get();
  if (!mask || mask->Ext().maskLink || clip->Ext().maskLink) return;

  DrawingShape& shape = NewDrawingOf(*mask);
  shape.BeginFill(kOpaqueWhite);
  shape.SetLineStyle(0, kOpaqueWhite);
  DrawRectangle(shape, {field_.FieldBounds().Width(), field_.FieldBounds().Height() - kMaskBottomInset});
  shape.EndFill();
  mask->flags.isMask = true;
  mask->SetMask(clip);
  clip->SetMask(mask);
  mask->Invalidate();
  clip->Invalidate();
}

bool InlineImages::OnLoaded(InlineImage& image, Point size) {
  constexpr double kPercent = 100;
  DisplayObject& clip = *image.object.Get();
  const bool bringsSize = !image.HasSize();
  image.loaded = true;
  if (bringsSize) {
    image.width = size.x;
    image.height = size.y;
  }
  DrawRectangle(NewDrawingOf(clip), {image.width * kTwipsPerPixel, image.height * kTwipsPerPixel});
  if (bringsSize) {
    field_.UpdateAutoSize();
  } else if (size.x != 0 && size.y != 0) {
    field_.GetPlayer().SetClipProperty(clip, ClipProperty::XScale, image.width * kPercent / size.x);
    field_.GetPlayer().SetClipProperty(clip, ClipProperty::YScale, image.height * kPercent / size.y);
  }
  MakeMask(image);
  return bringsSize;
}

double InlineImages::PixelsPerUnit() const {
  constexpr int32_t kSamplePixels = 100;
  const int32_t units = field_.ScaleToTwips(kSamplePixels * kTwipsPerPixel, true);
  return units == 0 ? 1 : static_cast<double>(kSamplePixels) / units;
}

void InlineImages::PositionClips() {
  if (IsEmpty()) return;
  Player& player = field_.GetPlayer();
  const double scale = PixelsPerUnit();
  const int32_t scrolled = TruncateToInt32(scale * field_.ScrolledHeight());
  const int32_t innerWidth = (field_.FieldBounds().Width() - 2 * kFieldGutter) / kTwipsPerPixel;
  for (const InlineImage* image : List(images_)) {
    if (!image->object || (image->IsLoadedFromUrl() && !image->loaded && !image->HasSize())) continue;
    const int32_t inset = image->margin + image->hspace;
    player.SetClipProperty(*image->object.Get(), ClipProperty::X,
                           image->alignsRight ? innerWidth - inset - image->width : inset);
    if (image->object)
      player.SetClipProperty(*image->object.Get(), ClipProperty::Y,
                             image->top * scale + image->vspace - scrolled);
  }
}

int32_t InlineImages::Bottom() const {
  int32_t bottom = 0;
  for (const InlineImage* image : images_) {
    const int32_t top = TruncateToInt32(image->top * PixelsPerUnit());
    bottom = std::max(bottom, (top + 2 * image->vspace + image->height) * kTwipsPerPixel);
  }
  return bottom;
}

void TextField::OnImageLoaded(InlineImage& image, Point sizeInPixels) {
  if (!image.IsLoadedFromUrl() || !image.object || !images_.OnLoaded(image, sizeInPixels)) return;
  RelayoutAll();
  reportedScroll_.limit.line = MaxScrollLine();
  if (HasScriptListeners())
    player_.display->actions.normal.AppendEvent(player_, ClipEvent::Changed, *object_->OwnTimeline());
  if (autoSize_ != AutoSize::None) boundsChanged_ = true;
  MarkChanged();
}

}  // namespace lirra
