#include "video/dct_video_decoder.h"

#include <utility>

#include "render/raster/bitmap_buffer.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

FrameConverter::Format16 Format16Of(bool rgb565) {
  return rgb565 ? FrameConverter::Format16::Rgb565 : FrameConverter::Format16::Rgb555;
}

}  // namespace

void DctVideoDecoder::GiveOwnPixels(BitmapBuffer& bitmap) {
  const auto* decoder = dynamic_cast<const DctVideoDecoder*>(bitmap.ExternalOwner());
  BitmapBuffer own;
  if (!decoder || !own.Create(BufferFormat::Argb32, bitmap.Width(), bitmap.Height(), {}, true)) return;
  FrameConverter::ConvertFrame(decoder->picture_, TargetOf(own));
  own.cleared = bitmap.cleared;
  bitmap = std::move(own);
}

void DctVideoDecoder::ShowPicture(DisplayObject& video, bool direct) {
  if (!picture_.y) return;
  BitmapBuffer* bitmap =
      UpdateVideoBitmap(video, picture_.width, picture_.height, direct, picture_.alpha != nullptr);
  if (!bitmap) return;
  if (bitmap->HasPixels()) {
    FrameConverter::ConvertFrame(picture_, TargetOf(*bitmap));
  } else {
    bitmap->SetExternalOwner(shared_from_this());
  }
}

void DctVideoDecoder::ConvertRow32(int x, int y, std::span<uint32_t> out) {
  FrameConverter::ConvertRow32(picture_, x, y, out);
}

uint32_t DctVideoDecoder::Pixel32(int x, int y) { return FrameConverter::Pixel32(picture_, x, y); }

void DctVideoDecoder::ConvertRow16(int x, int y, std::span<uint16_t> out, bool rgb565) {
  FrameConverter::ConvertRow16(picture_, x, y, out, Format16Of(rgb565));
}

uint16_t DctVideoDecoder::Pixel16(int x, int y, bool rgb565) {
  return FrameConverter::Pixel16(picture_, x, y, Format16Of(rgb565));
}

}  // namespace lirra
