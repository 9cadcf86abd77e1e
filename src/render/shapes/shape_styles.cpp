#include "render/shapes/shape_styles.h"

#include <algorithm>
#include <utility>

#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/movie_stream.h"
#include "render/raster/fill_records.h"
#include "render/raster/raster_context.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "render/shapes/fill_mapping.h"

namespace lirra {
namespace {

// The bits of a fill style's type.
constexpr uint8_t kGradientStyle = 0x10;
constexpr uint8_t kBitmapStyle = 0x40;
constexpr uint8_t kBitmapClipped = 0x01;
constexpr uint8_t kBitmapUnsmoothed = 0x02;

int LineFlagBytesOf(TagCode tag) {
  switch (tag) {
    case TagCode::Shape67:
    case TagCode::Morph68: return 1;
    case TagCode::Shape80:
    case TagCode::Shape83:
    case TagCode::Morph81:
    case TagCode::Morph84: return 2;
    default: return 0;
  }
}

}  // namespace

ShapeStyles::ShapeStyles(const ShapeInstance& shape, MovieStream& stream, RenderNodes& nodes)
    : shape_(shape),
      stream_(stream),
      nodes_(nodes),
      hasAlpha_(shape.character.tagCode != TagCode::Shape && shape.character.tagCode != TagCode::Shape22),
      lineFlagBytes_(LineFlagBytesOf(shape.character.tagCode)) {}

bool ShapeStyles::ReadBlock(bool paired) {
  paired_ = paired;
  fills_.clear();
  lines_.clear();
  for (int count = ReadCount(); count > 0 && !stream_.Overran(); --count) {
    ReadFillStyle(*fills_.emplace_back(&nodes_.NewFill()));
  }
  for (int count = ReadCount(); count > 0 && !stream_.Overran(); --count) lines_.push_back(ReadLineStyle());

  if (shape_.isClipLayer) std::fill(fills_.begin(), fills_.end(), &nodes_.ClipFill());
  if (shape_.isClipLayer || nodes_.strokes == Strokes::Omit) lines_.clear();
  return !stream_.Overran();
}

int ShapeStyles::ReadCount() {
  constexpr uint8_t kLongCount = 0xFF;
  const uint8_t count = stream_.ReadU8();
  return count == kLongCount ? stream_.ReadU16() : count;
}

void ShapeStyles::ReadFillStyle(RasterFill& fill) {
  const uint8_t type = stream_.ReadU8();
  if (type & kGradientStyle) return ReadGradient(fill, type);
  if (type & kBitmapStyle) return ReadBitmap(fill, type);
  ReadSolidColor(fill);
}

void ShapeStyles::ReadSolidColor(RasterFill& fill) {
  Rgba8 color = stream_.ReadColor(hasAlpha_);
  if (paired_) color = Blend(color, stream_.ReadColor(hasAlpha_));
  fill.SetColor(shape_.state.colorTransform.ApplyToColor(color));
}

Matrix ShapeStyles::ReadMatrix(bool blends) {
  const Matrix start = stream_.ReadMatrix();
  if (!paired_) return start;
  const Matrix end = stream_.ReadMatrix();
  return blends ? Matrix::Interpolate(start, end, shape_.ratio, nodes_.settings.version) : start;
}

void ShapeStyles::ReadGradient(RasterFill& fill, uint8_t type) {
  GradientRecord gradient;
  gradient.type = static_cast<GradientType>(type);
  gradient.matrix = ReadMatrix(true);
  const uint8_t mode = stream_.ReadU8();
  gradient.spread = static_cast<GradientSpread>(mode >> 6);
  gradient.interpolation = static_cast<GradientInterpolation>(mode >> 4 & 3);
  GradientStops& stops = gradient.stops;
  stops.count = mode & 0xF;
  for (int i = 0; i < stops.count; ++i) {
    stops.ratios[i] = stream_.ReadU8();
    stops.colors[i] = stream_.ReadColor(hasAlpha_);
    if (!paired_) continue;
    stops.ratios[i] = static_cast<uint8_t>(Blend(stops.ratios[i], stream_.ReadU8()));
    stops.colors[i] = Blend(stops.colors[i], stream_.ReadColor(hasAlpha_));
  }
  if (gradient.type == GradientType::Focal) {
    gradient.focalRatio = stream_.ReadS16();
    if (paired_) gradient.focalRatio = static_cast<int16_t>(Blend(gradient.focalRatio, stream_.ReadS16()));
  }
  MakeGradientFill(fill, gradient, shape_.state.colorTransform);
}

void ShapeStyles::ReadBitmap(RasterFill& fill, uint8_t type) {
  const uint16_t id = stream_.ReadU16();
  BitmapFillRecord bitmap;
  bitmap.clamp = (type & kBitmapClipped) != 0;
  bitmap.allowSmoothing = (type & kBitmapUnsmoothed) == 0;
  // Older content keeps a morph's bitmap where it started.
  bitmap.matrix = ReadMatrix(nodes_.settings.version >= 8);
  bitmap.colorTransform = shape_.state.colorTransform;

  const Movie* movie = shape_.character.GetMovie();
  CharacterRecord* character = movie ? movie->FindCharacter(id) : nullptr;
  if (const BitmapBuffer* pixels = character ? character->DecodeBitmap() : nullptr) bitmap.source = *pixels;
  MakeBitmapFill(fill, std::move(bitmap));
}

LineStyle ShapeStyles::ReadLineStyle() {
  constexpr int kLeastMiterLimit = 1 << 8;
  LineStyle style{.fill = &nodes_.NewFill(), .flags = {}};
  int32_t twips = stream_.ReadU16();
  if (paired_) twips = Blend(twips, stream_.ReadU16());
  style.flags = ReadLineFlags();
  if (style.flags.join == LineJoin::Miter) style.miterLimit = std::max<int>(stream_.ReadU16(), kLeastMiterLimit);
  style.width = style.gridWidth = DeviceWidth(twips, style.flags);
  if (style.flags.hasFill) {
    ReadFillStyle(*style.fill);
  } else {
    ReadSolidColor(*style.fill);
  }
  return style;
}

LineStyleFlags ShapeStyles::ReadLineFlags() {
  if (lineFlagBytes_ == 0) return {};
  if (lineFlagBytes_ == 2) return LineStyleFlags::FromBits(stream_.ReadU16());
  LineStyleFlags flags = LineStyleFlags::FromBits(stream_.ReadU8());
  flags.endCap = flags.startCap;
  return flags;
}

int32_t ShapeStyles::DeviceWidth(int32_t twips, LineStyleFlags flags) const {
  const Matrix& matrix = shape_.state.matrix;
  if (!flags.noHorizontalScale && !flags.noVerticalScale) {
    return shape_.grid ? shape_.grid->TransformLength(twips) : matrix.TransformLength(twips);
  }
  const int32_t subTwips = twips * nodes_.settings.factor;
  if (!paired_) return LineStyle::NoScaleWidth(twips, flags, matrix, subTwips / kTwipsPerPixel);

  // In a morph such a line is a quarter wider, and vanishes when the object is squeezed flat.
  constexpr int kMorphTwipsPerPixel = 16;
  const Point probe = matrix.TransformVector({100, 100});
  if (probe.x == 0 || probe.y == 0) return 0;
  return LineStyle::NoScaleWidth(twips, flags, matrix, subTwips / kMorphTwipsPerPixel);
}

}  // namespace lirra
