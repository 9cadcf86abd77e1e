#include "video/video_origin.h"

#include "net/security/security_manager.h"
#include "net/url/url.h"
#include "player/player.h"
#include "render/display_object.h"
#include "video/video_source.h"

namespace lirra {

const SecurityContext* StreamContextOf(DisplayObject& video) {
  const VideoSource* source = video.Ext().videoSource;
  const std::optional<std::string> url = source ? source->SourceUrl() : std::nullopt;
  return url ? video.GetPlayer().security->ContextForUrl(Url(*url)) : nullptr;
}

}  // namespace lirra
