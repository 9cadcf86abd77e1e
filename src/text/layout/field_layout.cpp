#include <algorithm>
#include <climits>
#include <utility>

#include "bitmap/cached_surface.h"
#include "foundation/geometry/fixed.h"
#include "player/display/display.h"
#include "player/player.h"
#include "render/display_object.h"
#include "text/layout/wrap_pass.h"
#include "text/text_field.h"

namespace lirra {
namespace {

constexpr int kToLastLine = INT_MAX;

WrapRule WrapRuleOf(int version) { return version >= 8 ? WrapRule::Version8 : WrapRule::Version7; }

bool UsesFloatScale(const TextField& field) {
  return field.ContentVersion() >= 8 && field.GetPlayer().IsContentVersion8OrLater();
}

bool HaveSameLinearPart(Matrix a, Matrix b, bool asFloat) {
  a.tx = a.ty = b.tx = b.ty = 0;
  return asFloat ? a.AsFloat() == b.AsFloat() : a.AsFixed() == b.AsFixed();
}

}  // namespace

int32_t TextField::ScaleToTwips(int32_t value, bool vertical) const {
  if (options.embeddedFonts) return value;
  const Matrix& matrix = layout_.ToDevice();
  if (UsesFloatScale(*this))
    return RoundFloatToInt32(value * double{static_cast<float>(vertical ? matrix.GetD() : matrix.GetA())});
  // Old content keeps only 16 bits of the value.
  const Matrix fixed = matrix.AsFixed();
  return Fixed::Mul(static_cast<int16_t>(value) * Fixed::kOne, vertical ? fixed.d.fixed : fixed.a.fixed) /
         Fixed::kOne;
}

int32_t TextField::LengthInTwips(Point vector) const {
  return Point::Length(options.embeddedFonts ? vector : layout_.FromDevice().TransformVector(vector));
}

Matrix TextField::ComputeToDevice() const {
  const Display& display = object_->GetDisplay();
  Matrix matrix = Matrix::Identity(player_.MatrixVersion());
  Point offset;
  for (const DisplayObject* link = object_; link && link != display.root; link = link->Parent()) {
    const CachedSurface* cache = link->HadBitmapCache() ? link->Ext().cachedSurface.get() : nullptr;
    if (cache && !cache->enabled) matrix = Matrix::Concat(matrix, cache->scrollOffset);
    if (cache) offset = offset + cache->offset;
    matrix = Matrix::Concat(matrix, link->matrix);
  }
  Matrix stage = display.rootState.matrix;
  stage.tx += offset.x;
  stage.ty += offset.y;
  return Matrix::Concat(matrix, options.embeddedFonts ? stage : display.raster->ScaleMatrix(stage));
}

void TextField::UpdateTransform() {
  if (!object_) return;
  const Matrix toDevice = ComputeToDevice();
  const bool rescaled = !HaveSameLinearPart(toDevice, layout_.ToDevice(), UsesFloatScale(*this));
  const LayoutOptions wanted{options.wordWrap, options.password, options.embeddedFonts};
  const bool optionsChanged = std::exchange(laidOutFor_, wanted) != wanted;
  if (std::exchange(boundsChanged_, false) || rescaled || optionsChanged) layout_.InvalidateMetrics();
  layout_.SetToDevice(toDevice);
  PrepareAdvancedRun();

  Rect bounds = fieldBounds_;
  bounds.Inset(kFieldGutter);
  if (!options.embeddedFonts) bounds = Rect::TransformBounds(toDevice, bounds);
  const bool laidOut = SetLayoutBounds(bounds, optionsChanged);
  // Fitted glyphs have other widths at every scale.
  if (!laidOut && rescaled && advancedRun_) RewrapFrom(0);
}

bool TextField::SetLayoutBounds(const Rect& bounds, bool optionsChanged) {
  const Rect old = layout_.Bounds();
  if (bounds == old && !optionsChanged) return false;
  layout_.SetBounds(bounds);
  const bool needsLayout =
      optionsChanged || bounds.Width() != old.Width() || bounds.Height() != old.Height() || version_ < 8;
  if (needsLayout) RelayoutAll();
  SetScrollLine(scroll_.line);
  SetHScroll(scroll_.x);
  images_.PositionClips();
  return needsLayout;
}

void TextField::SetFieldBounds(const Rect& bounds) {
  fieldBounds_ = bounds;
  boundsChanged_ = true;
}

void TextField::SetAutoSize(AutoSize kind) {
  autoSize_ = kind;
  layout_.InvalidateMetrics();
}

Rect TextField::UpdateAutoSize() {
  if (autoSize_ == AutoSize::None || drawing_) return fieldBounds_;
  UpdateTransform();
  // Reading a variable may run a script, which a repaint cannot allow. Between scripts the text is up to date
  // anyway.
  if (player_.actionNesting > 0) SyncVariable();
  if (!layout_.IsBoxFitted()) FitBoxToText();
  return fieldBounds_;
}

void TextField::FitBoxToText() {
  const int32_t margins = version_ >= 8 ? layout_.MaxMargins() : 0;
  const int32_t roomForCaret = IsReadOnlyOrStyled() ? 0 : layout_.MetricsOf(newFormat).averageWidth / 2;
  Rect text{0, margins + layout_.MaxLineWidth() + roomForCaret, 0, layout_.TextHeight()};
  if (!options.embeddedFonts) {
    Matrix toTwips = layout_.FromDevice();
    toTwips.tx = toTwips.ty = 0;
    text = Rect::TransformBounds(toTwips, text);
  }
  text.Outset(kFieldGutter);

  Rect box = fieldBounds_;
  const int32_t middle = (box.xmin + box.xmax) / 2;
  switch (options.wordWrap ? AutoSize::None : autoSize_) {
    case AutoSize::Left: box.xmax = box.xmin + text.Width(); break;
    case AutoSize::Right: box.xmin = box.xmax - text.Width(); break;
    case AutoSize::Center:
      box = {middle - text.Width() / 2, middle + text.Width() / 2, box.ymin, box.ymax};
      break;
    case AutoSize::None: break;
  }
  box.ymax = box.ymin + text.Height();
  if (HasInlineImages()) box.ymax = std::max(box.ymax, images_.Bottom());
  if (box != fieldBounds_) SetFieldBounds(box);
  scroll_ = {};
  layout_.SetBoxFitted();
}

void TextField::Rewrap(WrapRule rule, int firstLine, int lastLine) {
  // What stands beside a picture depends on all that is above it.
  if (HasInlineImages()) {
    WrapPass(*this, storage_, rule).Run(0, kToLastLine);
    images_.PositionClips();
  } else {
    WrapPass(*this, storage_, rule).Run(std::clamp(firstLine, 0, storage_.LineCount() - 1), lastLine);
  }
  layout_.InvalidateExtent();
}

void TextField::RewrapFrom(int firstLine) { Rewrap(WrapRuleOf(version_), firstLine, kToLastLine); }

void TextField::RelayoutAll() {
  layout_.InvalidateMetrics();
  RewrapFrom(0);
}

// A change may let a word move up into the line before it. The paragraphs after the change keep their lines.
void TextField::RelayoutAfterEdit(int firstLine, int lastLine) {
  if (version_ >= 7) return Rewrap(WrapRuleOf(version_), firstLine - 1, lastLine);
  Rewrap(WrapRule::Reflow, firstLine - 1, lastLine);
}

void TextField::RelayoutAfterInsert(int firstLine, int lastLine) {
  if (version_ >= 7) return Rewrap(WrapRuleOf(version_), firstLine - 1, lastLine);
  Rewrap(WrapRule::Version7, firstLine, lastLine);
  if (firstLine > 0) Rewrap(WrapRule::Reflow, firstLine - 1, firstLine - 1);
}

}  // namespace lirra
