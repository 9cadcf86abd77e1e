// Operations that are declared and called, but not built yet.

#include "video/camera_list.h"
#include "video/video_decoder.h"

namespace lirra {

CameraList::CameraList(Player&) {}
void CameraList::Clear() {}
bool CameraList::ServiceActivity() { return {}; }
bool VideoDecoder::AttachToVideo(DisplayObject&) { return {}; }

}  // namespace lirra
