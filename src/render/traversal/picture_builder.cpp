#include "render/traversal/picture_builder.h"

#include <cmath>
#include <optional>
#include <utility>

#include "bitmap/bitmap_fill_ref.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "render/raster/fill_records.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "render/shapes/fill_mapping.h"
#include "video/video_decoder.h"

namespace lirra {
namespace {

void AddPicture(const DisplayObject& object, const Matrix& toDevice, BitmapFillRecord picture,
                RenderNodes& nodes) {
  const bool isClipLayer = object.Ext().clipDepth != 0;
  RasterFill& fill = isClipLayer ? nodes.ClipFill() : nodes.NewFill();
  picture.clamp = true;
  if (!isClipLayer) MakeBitmapFill(fill, std::move(picture));
  nodes.AddRectEdges(object.character->bounds, toDevice, fill);
}

class VideoSeek {
 public:
  VideoSeek(DisplayObject& video, const VideoCharacter& frames)
      : video_(video), frames_(frames), decoder_(video.Ext().videoDecoder) {}

  void DecodeTo(int wanted) {
    while (wanted >= 0 && !frames_.Frame(wanted)) --wanted;
    const int decoded = video_.Ext().videoFrame;
    if (wanted < 0 || wanted == decoded) return;
    // Going forward, the frames since the last one will do when no key frame is nearer.
    const std::optional<int> start =
        decoded < wanted ? LastKeyFrame(decoded + 2, wanted).value_or(decoded + 1) : LastKeyFrame(0, wanted);
    if (!start) return;
    for (int frame = *start; frame <= wanted; ++frame) {
      if (const auto data = DataOf(frame); !data.empty()) decoder_->DecodeMovieFrame(video_, data);
    }
    video_.SetVideoFrame(static_cast<uint16_t>(wanted));
    video_.Ext().image->cleared = false;
  }

 private:
  std::span<const uint8_t> DataOf(int frame) const { return frames_.Frame(frame).Bytes(); }

  std::optional<int> LastKeyFrame(int first, int last) const {
    for (int frame = last; frame >= first; --frame) {
      if (const auto data = DataOf(frame);
          !data.empty() && decoder_->IsKeyFrame(static_cast<VideoCodec>(frames_.codec), data))
        return frame;
    }
    return std::nullopt;
  }

  DisplayObject& video_;
  const VideoCharacter& frames_;
  std::shared_ptr<VideoDecoder> decoder_;
};

}  // namespace

void PictureBuilder::DecodeWantedFrame(DisplayObject& video) {
  constexpr uint8_t kFirstEmbeddedCodec = 2;
  constexpr uint8_t kLastEmbeddedCodec = 5;
  const VideoCharacter& frames = *video.character->As<VideoCharacter>();
  if (!video.Ext().image || !video.Ext().videoDecoder || frames.frameCount == 0) return;
  if (frames.codec < kFirstEmbeddedCodec || frames.codec > kLastEmbeddedCodec) return;
  const int wanted =
      frames.requestedFrame == VideoCharacter::kNoFrame ? video.Ext().ratio : frames.requestedFrame;
  VideoSeek(video, frames).DecodeTo(wanted % frames.frameCount);
}

void PictureBuilder::BuildVideo(DisplayObject& video, const RenderState& state, RenderNodes& nodes) {
  const BitmapBuffer* image = video.Ext().image.get();
  if (!image || !image->CanBeSampled() || image->cleared) return;
  BitmapFillRecord picture;
  picture.allowSmoothing = video.character->As<VideoCharacter>()->smoothing;
  picture.source = *image;
  picture.matrix = Matrix::FromRectMapping({0, image->Width(), 0, image->Height()}, video.character->bounds,
                                           nodes.settings.version);
  picture.inverse = InvertFillMatrix(state.matrix, picture.matrix, nodes.context);
  picture.colorTransform = state.colorTransform;
  AddPicture(video, state.matrix, std::move(picture), nodes);
}

bool PictureBuilder::IsOneToOne(const Matrix& toDevice, int factor) {
  const auto isOne = [factor](double scale) {
    return std::fabs(scale - 1.0 * factor / kTwipsPerPixel) <= Fixed::ToDouble(10);
  };
  return toDevice.IsPositiveScaleOnly() && isOne(toDevice.GetA()) && isOne(toDevice.GetD());
}

Matrix PictureBuilder::SnapAttachedBitmap(const DisplayObject& bitmap, Matrix toDevice, int factor) {
  const PixelSnapping snapping = bitmap.character->As<AttachedBitmapCharacter>()->snapping;
  if (snapping == PixelSnapping::Always ||
      (snapping == PixelSnapping::Automatic && IsOneToOne(toDevice, factor))) {
    toDevice.tx = (toDevice.tx + factor / 2) & -factor;
    toDevice.ty = (toDevice.ty + factor / 2) & -factor;
  }
  return toDevice;
}

void PictureBuilder::BuildAttachedBitmap(DisplayObject& bitmap, const RenderState& state,
                                         RenderNodes& nodes) {
  const AttachedBitmapCharacter& attached = *bitmap.character->As<AttachedBitmapCharacter>();
  if (!attached.fill || !attached.fill->buffer.HasPixels()) return;
  const int factor = nodes.settings.factor;
  const Matrix toDevice =
      bitmap.Ext().clipDepth != 0 ? state.matrix : SnapAttachedBitmap(bitmap, state.matrix, factor);

  BitmapFillRecord picture;
  picture.allowSmoothing = attached.smoothing;
  picture.source = attached.fill->buffer;
  picture.source.SetHasAlpha(attached.transparent);
  picture.colorTransform = state.colorTransform;
  if (IsOneToOne(toDevice, factor)) {
    // An exact translation keeps the pixels from being filtered.
    picture.inverse.tx = -(toDevice.tx / factor) * Fixed::kOne;
    picture.inverse.ty = -(toDevice.ty / factor) * Fixed::kOne;
  } else {
    constexpr int32_t kPixelsToTwips = kTwipsPerPixel * Fixed::kOne;
    picture.inverse =
        InvertFillMatrix(toDevice, Matrix::ScaleFixed(kPixelsToTwips, kPixelsToTwips), nodes.context);
  }
  AddPicture(bitmap, toDevice, std::move(picture), nodes);
}

}  // namespace lirra
