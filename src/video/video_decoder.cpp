#include "video/video_decoder.h"

#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "render/raster/bitmap_buffer.h"
#include "stream/rtmp/media_message.h"
#include "video/arith_dct_video_decoder.h"
#include "video/h263_video_decoder.h"
#include "video/screen_video_decoder.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

const VideoCharacter& DefinitionOf(const DisplayObject& video) {
  return *video.character->As<VideoCharacter>();
}

// Rows read from the decoder are neither smoothed nor quick to cross.
bool NeedsOwnPixels(const DisplayObject& video) {
  return video.matrix.GetB() != 0 || video.matrix.GetC() != 0 || DefinitionOf(video).smoothing;
}

}  // namespace

std::shared_ptr<VideoDecoder> VideoDecoder::Create(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::H263: return std::shared_ptr<H263VideoDecoder>(new H263VideoDecoder);
    case VideoCodec::Screen:
    case VideoCodec::Screen2: return std::shared_ptr<ScreenVideoDecoder>(new ScreenVideoDecoder);
    case VideoCodec::ArithDct:
    case VideoCodec::ArithDctAlpha: return std::shared_ptr<ArithDctVideoDecoder>(new ArithDctVideoDecoder);
  }
  return nullptr;
}

bool VideoDecoder::AttachToVideo(DisplayObject& video) {
  const auto codec = static_cast<VideoCodec>(DefinitionOf(video).codec);
  std::shared_ptr<VideoDecoder> decoder = codec == VideoCodec::Screen2 ? nullptr : Create(codec);
  if (!decoder) return false;
  video.SetVideoDecoder(std::move(decoder));
  return true;
}

BitmapBuffer* VideoDecoder::UpdateVideoBitmap(DisplayObject& video, int width, int height, bool direct,
                                              bool alpha) {
  BitmapBuffer* bitmap = video.Ext().image.get();
  if (!bitmap) return nullptr;
  const bool mayBeExternal = direct && !alpha;
  const bool usable = bitmap->HasPixels() || (bitmap->Format() == BufferFormat::External && mayBeExternal);
  if (!usable || bitmap->Width() != width || bitmap->Height() != height) {
    video.FreeRenderNodes();
    const BufferFormat format =
        mayBeExternal && !NeedsOwnPixels(video) ? BufferFormat::External : BufferFormat::Argb32;
    if (!bitmap->Create(format, width, height, {}, true)) return nullptr;
  }
  bitmap->SetHasAlpha(alpha);
  bitmap->cleared = false;
  return bitmap;
}

ConvertTarget VideoDecoder::TargetOf(const BitmapBuffer& bitmap) {
  return {bitmap.Row(0), bitmap.Width(), bitmap.Height(), bitmap.RowBytes()};
}

bool VideoDecoder::DecodeStreamFrame(DisplayObject* video, const MediaMessage& message, bool direct) {
  const std::span<const uint8_t> payload = message.Payload();
  if (payload.empty() || FrameTypeOf(payload[0]) == VideoFrameType::None) return false;
  if (video) SetDeblocking(DefinitionOf(*video).deblocking);
  const bool decoded = DecodePayload(payload);
  ForgetLastPicture();
  if (!decoded) return false;
  if (video) ShowPicture(*video, direct);
  return true;
}

bool VideoDecoder::DecodeMovieFrame(DisplayObject& video, std::span<const uint8_t> data) {
  const VideoCharacter& definition = DefinitionOf(video);
  const Rect& bounds = video.character->bounds;
  SetDeblocking(definition.deblocking);
  const bool decoded = DecodeEmbedded(data, static_cast<VideoCodec>(definition.codec),
                                      bounds.Width() / kTwipsPerPixel, bounds.Height() / kTwipsPerPixel);
  ForgetLastPicture();
  if (!decoded) return false;
  ShowPicture(video, true);
  return true;
}

}  // namespace lirra
