#include "render/scale9.h"

#include "bitmap/cached_surface.h"
#include "player/movie/character_record.h"
#include "player/player.h"
#include "render/display_object.h"

namespace lirra {
namespace {

// The four lines that bound the three columns, or the three rows.
using GridLines = std::array<int32_t, 4>;

Rect StretchedBoundsOf(DisplayObject& object) {
  if (!object.character || object.Is(CharacterType::Text) || object.Is(CharacterType::EditText))
    return Rect::Empty();
  if (const auto* morph = object.character->As<MorphCharacter>()) {
    return Rect::Interpolate(object.character->bounds, morph->endBounds, object.Ext().ratio);
  }
  return object.LocalBounds(false);
}

// The children count as if they had no matrices.
Rect GridContentBounds(DisplayObject& object) {
  if (object.Is(CharacterType::Button) || object.HasEventMaskBits()) return object.StageBounds(true);
  Rect bounds = StretchedBoundsOf(object);
  for (DisplayObject* child = object.FirstChild(); child; child = child->NextSibling()) {
    bounds = Rect::Union(bounds, StretchedBoundsOf(*child));
  }
  return bounds;
}

// The margins keep their size for as long as there is room for both.
GridLines PlaceGridLines(const GridLines& source, int32_t start, int32_t end) {
  int32_t before = source[1] - source[0];
  int32_t after = source[3] - source[2];
  if (end - after <= start + before) {
    const int32_t shrink = Fixed::Div(end - start, before + after + 1);
    before = Fixed::Mul(shrink, before);
    after = Fixed::Mul(shrink, after);
  }
  return {start, start + before, end - after, end};
}

int BandOf(int32_t value, int32_t low, int32_t high) { return value <= low ? 0 : value >= high ? 2 : 1; }

}  // namespace

bool Scale9::Setup(DisplayObject& object, const Rect& grid) {
  if (grid.Width() < 1 || grid.Height() < 1 || !object.matrix.IsPositiveScaleOnly()) return false;
  const Rect content = GridContentBounds(object);
  const bool strictlyInside = content.xmin < grid.xmin && grid.xmax < content.xmax &&
                              content.ymin < grid.ymin && grid.ymax < content.ymax;
  if (content.IsEmpty() || !strictlyInside) return false;

  Matrix placement = object.matrix;
  placement.SetB(0);
  placement.SetC(0);
  if (object.HasBitmapCache() && !object.Ext().cachedSurface->enabled) {
    placement = Matrix::Concat(object.Ext().cachedSurface->scrollOffset, placement);
  }
  const Point start = placement.TransformPoint({content.xmin, content.ymin});
  const Point end = placement.TransformPoint({content.xmax, content.ymax});
  const GridLines columns{content.xmin, grid.xmin, grid.xmax, content.xmax};
  const GridLines rows{content.ymin, grid.ymin, grid.ymax, content.ymax};
  const GridLines xs = PlaceGridLines(columns, start.x, end.x);
  const GridLines ys = PlaceGridLines(rows, start.y, end.y);

  const int version = object.GetPlayer().MatrixVersion();
  grid_ = grid;
  inner = Matrix::Identity(version);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      regions_[3 * r + c] = Matrix::FromRectMapping({columns[c], columns[c + 1], rows[r], rows[r + 1]},
                                                    {xs[c], xs[c + 1], ys[r], ys[r + 1]}, version);
    }
  }
  return true;
}

Point Scale9::MapPoint(Point point) const {
  const Point local = inner.TransformPoint(point);
  const int region = 3 * BandOf(local.y, grid_.ymin, grid_.ymax) + BandOf(local.x, grid_.xmin, grid_.xmax);
  return outer.TransformPoint(regions_[region].TransformPoint(local));
}

int32_t Scale9::TransformLength(int32_t length) const {
  return Matrix::Concat(inner, outer).TransformLength(length);
}

std::optional<Scale9> DisplayObject::Scale9State(const Matrix& parentToDevice, const Scale9* parentGrid) {
  std::optional<Scale9> mapping;
  const bool inherits = parentGrid && (Is(CharacterType::Shape) || Is(CharacterType::MorphShape));
  if (!Ext().scale9Grid.IsEmpty()) {
    if (!mapping.emplace(parentToDevice).Setup(*this, Ext().scale9Grid)) {
      mapping = inherits ? std::optional(*parentGrid) : std::nullopt;
    }
  } else if (inherits) {
    mapping = *parentGrid;
    mapping->inner = Matrix::Concat(matrix, parentGrid->inner);
  }
  return mapping;
}

}  // namespace lirra
