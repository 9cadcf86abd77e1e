#include "player/frame/frame_cycle.h"

#include "builtins/clips/clip_load_request.h"
#include "builtins/local_connection/local_connection.h"
#include "builtins/time/interval_manager.h"
#include "debugger/debugger_client.h"
#include "net/policy/policy_manager.h"
#include "net/transfers/file_reference_queue.h"
#include "platform/clock.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/movie/stream_sound_state.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "sound/microphone/microphone_list.h"
#include "sound/stream_channel.h"
#include "stream/connection/net_connection_list.h"
#include "stream/settings/settings_manager.h"
#include "stream/shared_objects/shared_object_list.h"
#include "video/camera/camera_list.h"

namespace lirra {
namespace {

// The stream channel that a timeline has to keep step with. A sound that was loaded to be streamed has no
// pictures to keep in step.
StreamChannel* PacingChannel(const Timeline& timeline) {
  const StreamSoundState* state = timeline.StreamSoundIfAny();
  StreamChannel* channel = state ? state->Channel() : nullptr;
  return channel && channel->IsPlaying() && !timeline.movie->load.flags.streamSound ? channel : nullptr;
}

int SoundFrameTime(const SoundInfo& sound) {
  return static_cast<int>((int64_t{sound.samples} << sound.format.RateShift()) * 10 / 441);
}

}  // namespace

FrameCycle::FrameCycle(Player& player, bool onlyWhenDue)
    : player_(player),
      display_(*player.display),
      now_(Clock::NowMs()),
      early_(onlyWhenDue && now_ < player.frame.nextFrameTime) {}

void FrameCycle::Run() {
  ServiceMedia();
  syncSource_ = display_.streamSounds.FindIf([](const Timeline& timeline) {
    const StreamChannel* channel = PacingChannel(timeline);
    return channel && !channel->IsHeld();
  });
  const int frames = syncSource_ ? FramesToCatchUp() : early_ ? 0 : 1;
  if (!syncSource_ && early_) RunBetweenFrames();
  if (player_.CurrentContentVersion() >= 6) player_.RunActions();
  if (frames <= 0) return;

  player_.frame.nextFrameTime = now_ + player_.rootMovie->frameInterval;
  for (int i = 0; i < frames; ++i) AdvanceOneFrame();
  FlushFrameWork();
  FollowPointer();
  player_.RepaintDirtyRects();
  if (player_.view.automaticQuality) AdjustQuality();
  player_.debugger->SendFrameDone();
}

void FrameCycle::ServiceMedia() {
  bool newPictures = player_.cameras->ServiceActivity();
  player_.microphones->ServiceActivity();
  player_.settingsManager->ServicePanel();
  newPictures |= player_.netConnections->Service();
  // Video keeps its own pace, which may be faster than the movie's.
  if (newPictures && early_) player_.RepaintDirtyRects();
  LocalConnection::Service(player_);
  if (player_.fileTransfers) player_.fileTransfers->Service();
}

int FrameCycle::FramesToCatchUp() {
  const int behind = PacingChannel(*syncSource_)->StreamFrame() - syncSource_->currentFrame;
  if (player_.CurrentContentVersion() < 6) return behind;
  FrameState& frame = player_.frame;
  return behind + frame.lateness.ExtraFrames(now_ - frame.nextFrameTime, player_.rootMovie->frameInterval,
                                             SoundFrameTime(syncSource_->StreamSoundIfAny()->Format()));
}

void FrameCycle::RunBetweenFrames() {
  player_.intervals->ServiceShort();
  player_.DispatchSoundComplete();
}

void FrameCycle::AdvanceOneFrame() {
  ++player_.frame.framesRun;
  display_.clips.ForEach([this](Timeline& timeline) {
    if (!WaitsForOwnSound(timeline)) timeline.AdvanceFrame();
  });
  if (player_.frame.eventMasksDirty) {
    player_.frame.eventMasksDirty = false;
    display_.clips.ForEach([](Timeline& timeline) {
      if (timeline.scriptObject) timeline.scriptObject->RefreshEventMask();
    });
  }
  player_.intervals->Service();
  player_.DispatchSoundComplete();
  display_.actions.normal.MoveInFront(display_.actions.deferred);
  player_.RunActions();
  display_.loaders.ForEach([this](Timeline& timeline) { SendLoadInit(timeline); });
}

bool FrameCycle::WaitsForOwnSound(Timeline& timeline) const {
  if (&timeline == syncSource_) return false;
  const StreamChannel* channel = PacingChannel(timeline);
  return channel && channel->StreamFrame() < timeline.currentFrame &&
         !timeline.StreamSoundIfAny()->HasEnded();
}

void FrameCycle::SendLoadInit(Timeline& timeline) {
  Movie* movie = timeline.movie;
  if (!movie || !movie->clipLoaderRequest || movie->loadInitSent) return;
  display_.loaders.Remove(timeline);
  movie->loadInitSent = true;
  const ClipLoadRequest& request = *movie->clipLoaderRequest;
  ScriptObject* listener = request.listener;
  if (!listener) return;
  const Timeline* clip = player_.FindTarget(movie, request.target);
  player_.BroadcastByName(*listener, "onLoadInit",
                          {ScriptValue::FromObject((clip ? clip : movie)->scriptObject)});
}

void FrameCycle::FlushFrameWork() {
  player_.sharedObjects->FlushRemote();
  player_.netConnections->PostRemoteCalls();
  player_.ProcessLoadQueue(false);
  player_.policies->StartQueuedLoads();
  player_.ReleaseNamedEntries();
  player_.FinishPrintJob();
}

void FrameCycle::FollowPointer() {
  const MouseState& mouse = player_.mouse;
  if (player_.drag.updatePending) {
    player_.mouse.position = player_.MoveDraggedClip(mouse.position);
    player_.drag.updatePending = false;
  }
  // Clips may have moved under a mouse that has not.
  if (display_.pointerOverText == PointerOverText::No && !mouse.panning &&
      mouse.state != PointerState::Outside) {
    player_.TrackPointer(mouse.position, mouse.state == PointerState::Down, false);
  }
}

void FrameCycle::AdjustQuality() {
  ViewState& view = player_.view;
  const QualityLevel next = player_.frame.automaticQuality.CountFrame(view.quality, Clock::NowMs() - now_,
                                                                      player_.rootMovie->frameInterval);
  if (next == view.quality) return;
  view.quality = next;
  player_.UpdateViewTransform();
}

}  // namespace lirra
