// MovieClip: its playback, depths and dragging, and the way to everything else that it offers.

#include <algorithm>

#include "builtins/clips/clip_appearance.h"
#include "builtins/clips/clip_creation.h"
#include "builtins/clips/clip_measures.h"
#include "builtins/geometry/geometry_objects.h"
#include "builtins/native_dispatch.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "script/objects/sandbox.h"
#include "sound/audio_attachment.h"

namespace lirra {
namespace {

enum class ClipMethod {
  AttachMovie,
  SwapDepths,
  LocalToGlobal,
  GlobalToLocal,
  HitTest,
  GetBounds,
  GetBytesTotal,
  GetBytesLoaded,
  AttachAudio,
  AttachVideo,
  GetDepth,
  SetMask,
  Play,
  Stop,
  NextFrame,
  PrevFrame,
  GotoAndPlay,
  GotoAndStop,
  DuplicateMovieClip,
  RemoveMovieClip,
  StartDrag,
  StopDrag,
  GetNextHighestDepth,
  GetInstanceAtDepth,
  GetVersion,
  AttachBitmap,
  GetRect,
  GetTabIndex = 200,
  SetTabIndex,
  GetLockRoot = 300,
  SetLockRoot,
  GetCacheAsBitmap = 401,
  SetCacheAsBitmap,
  GetOpaqueBackground,
  SetOpaqueBackground,
  GetScrollRect,
  SetScrollRect,
  GetFilters = 417,
  SetFilters,
  GetTransform,
  SetTransform,
  GetBlendMode = 500,
  SetBlendMode,
};

constexpr bool IsOrdinaryDepth(int depth) { return depth >= 0 && depth <= kMaxScriptDepth; }

void SwapDepths(NativeCall& call, Timeline& clip, DisplayObject& object) {
  if (!call.Has(0) || !Sandbox::CanAccessMovie(call.player, &clip)) return;
  int depth = -1;
  if (call.Arg(0).IsNumber()) {
    depth = call.Int(0) + kFirstScriptDepth;
  } else if (const Timeline* other = call.player.FindTargetChecked(call.clip, call.Text(0))) {
    const DisplayObject* sibling = other->displayObject;
    if (sibling && sibling->Parent() == object.Parent()) depth = sibling->depth;
  }
  if (!object.IsRemoved() && IsOrdinaryDepth(depth) && IsOrdinaryDepth(object.depth)) {
    call.player.display->MoveChildDepth(*object.Parent(), object.depth, depth);
  }
}

int NextHighestDepth(DisplayObject& parent) {
  const DisplayObject* top = parent.ChildBelow(kMaxScriptDepth + 1);
  return top && top->depth >= kFirstScriptDepth ? top->depth - kFirstScriptDepth + 1 : 0;
}

Timeline* InstanceAtDepth(NativeCall& call, DisplayObject& parent) {
  if (!call.Given(0)) return nullptr;
  const int depth = call.Int(0) + kFirstScriptDepth;
  DisplayObject* child = depth <= kMaxScriptDepth ? parent.ChildAtDepth(depth) : nullptr;
  // Shapes and static texts have no script object, so they never answer, nor does the clip that they are in.
  for (; child && child->depth == depth; child = child->NextSibling()) {
    Timeline* instance = child->OwnTimeline();
    if (instance && instance->scriptObject && Sandbox::CanAccessMovie(call.player, instance)) return instance;
  }
  return nullptr;
}

void GoToFrameArgument(NativeCall& call, Timeline& clip, bool play) {
  const auto target = call.Has(0) ? call.player.ResolveFrameTarget(call.Text(0), &clip) : std::nullopt;
  if (!target) return;
  target->clip->GotoFrameAndStop(target->frame);
  if (play) target->clip->Play();
}

void StartDragging(NativeCall& call, Timeline& clip) {
  const bool lockCenter = call.BoolOr(0, false);
  std::optional<Rect> limits;
  if (call.Given(2)) {
    const Point corner{call.Int(1), call.Int(2)};
    limits = Rect::FromPoints(corner, {call.IntOr(3, 0), call.IntOr(4, 0)});
  }
  call.player.StartDrag(&clip, lockCenter, limits);
}

int MovieVersionOf(const Timeline* clip) {
  const Movie* movie = clip ? clip->movie.Get() : nullptr;
  return movie && movie->load.contentKind == ContentKind::MovieOrText ? movie->ContentVersion() : -1;
}

void SetLockRoot(NativeCall& call, DisplayObject& object) {
  if (!call.Has(0)) return;
  object.flags.lockRoot = call.Bool(0);
  call.player.ForgetClipPaths(object);
}

void AccessClipProperty(NativeCall& call, Timeline& clip, DisplayObject& object) {
  using enum ClipMethod;
  switch (call.Method<ClipMethod>()) {
    case GetTabIndex: return object.GetTabIndex(call);
    case SetTabIndex: return object.SetTabIndex(call);
    case GetLockRoot: return call.Return(bool{object.flags.lockRoot});
    case SetLockRoot: return lirra::SetLockRoot(call, object);
    case GetCacheAsBitmap: return object.GetCacheAsBitmap(call);
    case SetCacheAsBitmap: return object.SetCacheAsBitmap(call);
    case GetOpaqueBackground: return ClipAppearance::GetOpaqueBackground(call, object);
    case SetOpaqueBackground: return ClipAppearance::SetOpaqueBackground(call, object);
    case GetScrollRect: return ClipAppearance::GetScrollRect(call, object);
    case SetScrollRect: return ClipAppearance::SetScrollRect(call, object);
    case GetFilters: return object.GetFilters(call);
    case SetFilters: return object.SetFilters(call);
    case GetTransform:
      return call.Return(
          GeometryObjects::Construct(call, "lirra.geom.Transform", {MakeValue(call.player, &clip)}));
    case SetTransform: return ClipAppearance::SetTransform(call, object);
    case GetBlendMode: return object.GetBlendModeName(call);
    case SetBlendMode: return object.SetBlendModeByName(call);
    default: return;
  }
}

void CallClipMethod(NativeCall& call, Timeline& clip, DisplayObject& object) {
  using enum ClipMethod;
  using ClipMeasures::Direction;
  switch (call.Method<ClipMethod>()) {
    case AttachMovie: return ClipCreation::AttachMovie(call);
    case AttachBitmap: return ClipCreation::AttachBitmap(call);
    case DuplicateMovieClip: return ClipCreation::DuplicateMovieClip(call);
    case RemoveMovieClip: return call.player.RemoveScriptClip(&clip);
    case SwapDepths: return lirra::SwapDepths(call, clip, object);
    case GetDepth: return object.GetDepth(call);
    case GetNextHighestDepth: return call.Return(NextHighestDepth(object));
    case GetInstanceAtDepth: return call.Return(InstanceAtDepth(call, object));
    case LocalToGlobal: return ClipMeasures::ConvertPoint(call, object, Direction::ToGlobal);
    case GlobalToLocal: return ClipMeasures::ConvertPoint(call, object, Direction::ToLocal);
    case GetBounds: return ClipMeasures::GetBounds(call, object, false);
    case GetRect: return ClipMeasures::GetBounds(call, object, true);
    case GetBytesLoaded: return call.Return(ClipMeasures::BytesLoaded(clip));
    case Play: return clip.Play(true);
    case Stop: return clip.Stop();
    case NextFrame: return clip.GotoFrameAndStop(clip.currentFrame + 1);
    case PrevFrame: return clip.GotoFrameAndStop(clip.currentFrame - 1);
    case GotoAndPlay: return GoToFrameArgument(call, clip, true);
    case GotoAndStop: return GoToFrameArgument(call, clip, false);
    case StartDrag: return StartDragging(call, clip);
    case AttachAudio: return call.Has(0) ? lirra::AttachAudio(clip, call.Arg(0).ObjectOrNull()) : void();
    default: return AccessClipProperty(call, clip, object);
  }
}

}  // namespace

void NativeMovieClip(NativeCall& call) {
  Timeline* clip = call.ThisClip();
  DisplayObject* object = clip ? clip->displayObject.Get() : nullptr;
  // The first few have an answer even without a clip.
  switch (call.Method<ClipMethod>()) {
    case ClipMethod::StopDrag: return call.player.StopDrag();
    case ClipMethod::GetVersion: return call.Return(MovieVersionOf(clip));
    case ClipMethod::GetBytesTotal: return call.Return(clip ? ClipMeasures::BytesTotal(*clip) : 0);
    case ClipMethod::HitTest: return call.Return(object && ClipMeasures::HitTest(call, *object));
    case ClipMethod::SetMask: return call.Return(object && ClipAppearance::SetMask(call, *object));
    default: return object ? CallClipMethod(call, *clip, *object) : void();
  }
}

}  // namespace lirra
