// Operations that are declared and called, but not built yet.

#include "video/camera_list.h"

namespace lirra {

CameraList::CameraList(Player&) {}
void CameraList::Clear() {}
bool CameraList::ServiceActivity() { return {}; }

}  // namespace lirra
