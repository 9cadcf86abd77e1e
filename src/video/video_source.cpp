#include "video/video_source.h"

#include "render/display_object.h"

namespace lirra {

void VideoSource::AddViewer(DisplayObject& video, int) {
  VideoSource*& link = video.VideoSourceLink();
  link = this;
  viewers_.Add(video, link);
}

}  // namespace lirra
