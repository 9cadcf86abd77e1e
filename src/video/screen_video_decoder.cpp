#include "video/screen_video_decoder.h"

#include "video/yuv/frame_converter.h"

namespace lirra {

bool ScreenVideoDecoder::Supports(VideoCodec codec) const {
  return codec == VideoCodec::Screen || codec == VideoCodec::Screen2;
}

bool ScreenVideoDecoder::IsKeyFrame(VideoCodec, std::span<const uint8_t> data) const {
  return data.size() >= ScreenBlockGrid::kHeaderBytes && FrameTypeOf(data[0]) == VideoFrameType::Key;
}

void ScreenVideoDecoder::ShowPicture(DisplayObject& video, bool) {
  const BitmapBuffer* bitmap = UpdateVideoBitmap(video, grid_.Width(), grid_.Height(), false, false);
  if (bitmap) grid_.Draw(TargetOf(*bitmap));
}

}  // namespace lirra
