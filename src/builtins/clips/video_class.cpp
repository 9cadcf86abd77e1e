#include <algorithm>

#include "builtins/native_dispatch.h"
#include "foundation/numbers/num.h"
#include "player/movie/character_record.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/raster/bitmap_buffer.h"
#include "script/objects/native_call.h"
#include "stream/media/net_stream.h"
#include "video/camera/camera.h"
#include "video/camera/camera_list.h"
#include "video/dct_video_decoder.h"

namespace lirra {
namespace {

enum class VideoMethod {
  Construct,
  AttachVideo,
  Clear,
  GetWidth = 32,
  GetHeight = 34,
  GetSmoothing = 36,
  SetSmoothing,
  GetDeblocking,
  SetDeblocking,
};

DisplayObject* ThisVideo(const NativeCall& call) {
  const ScriptObject* object = call.This();
  DisplayObject* video = object && object->Is(NativeKind::Video) ? object->GetDisplayObject() : nullptr;
  return video && video->Is(CharacterType::Video) && video->Ext().image ? video : nullptr;
}

VideoSource* VideoSourceIn(const NativeCall& call) {
  ScriptObject* object = call.Arg(0).ObjectOrNull();
  if (NetStream* stream = NetStream::Of(object)) return stream;
  return call.player.cameras->FindByScriptObject(object);
}

void AttachVideoSource(const NativeCall& call, DisplayObject& video) {
  VideoSource* const current = video.Ext().videoSource;
  VideoSource* source = VideoSourceIn(call);
  const bool isOtherObject = !source && call.Arg(0).ObjectOrNull();
  if (!call.Has(0) || isOtherObject || source == current) return;

  if (current) current->RemoveViewer(video);
  // A camera that stops tells its script, which may have changed anything.
  source = VideoSourceIn(call);
  if (source && !video.IsRemoved() && !video.Ext().videoSource) source->AddViewer(video, call.Version());
}

void SetVideoSmoothing(const NativeCall& call) {
  const bool smoothing = call.Bool(0);
  DisplayObject* video = ThisVideo(call);
  if (!video || !call.Has(0)) return;
  video->character->As<VideoCharacter>()->smoothing = smoothing;
  if (smoothing) DctVideoDecoder::GiveOwnPixels(*video->Ext().image);
  video->Invalidate();
}

void SetVideoDeblocking(const NativeCall& call) {
  constexpr int kHighestSetting = 7;
  const int setting = std::clamp(TruncateToInt32(call.Number(0)), 0, kHighestSetting);
  const DisplayObject* video = ThisVideo(call);
  if (video && call.Has(0))
    video->character->As<VideoCharacter>()->deblocking = static_cast<uint8_t>(setting);
}

}  // namespace

void NativeVideo(NativeCall& call) {
  using enum VideoMethod;
  if (ScriptObject* object = call.This(); object && call.Method<VideoMethod>() == Construct) {
    object->SetKind(NativeKind::Video);
    object->AddNativeAccessors({"width", "height", "smoothing", "deblocking"}, NativeVideo,
                               static_cast<int>(GetWidth));
    return call.ReportConstructed(*object);
  }
  DisplayObject* video = ThisVideo(call);
  if (!video) return;

  BitmapBuffer& picture = *video->Ext().image;
  const VideoCharacter& definition = *video->character->As<VideoCharacter>();
  switch (call.Method<VideoMethod>()) {
    case AttachVideo: return AttachVideoSource(call, *video);
    case Clear: picture.cleared = true; return (void)video->Invalidate();
    case GetWidth: return call.Return(picture.Width());
    case GetHeight: return call.Return(picture.Height());
    case GetSmoothing: return call.Return(definition.smoothing);
    case SetSmoothing: return SetVideoSmoothing(call);
    case GetDeblocking: return call.Return(definition.deblocking);
    case SetDeblocking: return SetVideoDeblocking(call);
    default: return;
  }
}

}  // namespace lirra
