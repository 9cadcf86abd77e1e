#include "player/player.h"

#include "builtins/local_connection/local_connection.h"
#include "builtins/product_download.h"
#include "builtins/system/host_bridge.h"
#include "builtins/time/interval_manager.h"
#include "debugger/debug_worker.h"
#include "debugger/debugger_client.h"
#include "foundation/numbers/fpu_control_guard.h"
#include "foundation/pixels/dib_bitmap.h"
#include "foundation/tasks/io_task_registry.h"
#include "net/policy/policy_manager.h"
#include "net/security/security_manager.h"
#include "net/transfers/file_reference_queue.h"
#include "platform/clock.h"
#include "player/display/display.h"
#include "player/input/context_menu.h"
#include "player/movie/movie.h"
#include "player/services/collector_statistics.h"
#include "player/services/localhost_connection.h"
#include "player/settings/platform_settings.h"
#include "render/raster/gradient_ramp_cache.h"
#include "script/objects/script_object.h"
#include "sound/microphone/microphone_list.h"
#include "stream/connection/net_connection_list.h"
#include "stream/settings/settings_manager.h"
#include "stream/shared_objects/shared_object_list.h"
#include "video/camera/camera_list.h"

namespace lirra {
namespace {

// No other thread touches the player after this.
void StopServices(Player& player) {
  player.abortScripts = true;
  player.debugWorker->Stop();
  player.debugger->Detach();
  player.intervals->RemoveAll();
  player.localConnection.reset();
  player.hostBridge.reset();
  player.fileTransfers.reset();
  player.settingsManager->ClearTrustedPaths();
  player.cameras->Clear();
  player.microphones->Clear();
  player.sharedObjects->CloseAll();
  player.settings.IoTasks().CancelOwner(&player);
  player.netConnections->CloseAll();
  player.ProcessLoadQueue(true);
  player.settings.IoTasks().PurgeFinished();
}

void EmptyStage(Player& player) {
  player.security->DropClassRegistries();
  player.security->DropWaitingRequests();
  player.policies->Clear();
  player.bindings.Clear();
  player.DeleteAllMovies();
  player.debugger->ClearTables();
  player.display->root->RemoveAllChildren();
  player.display->clips.ForEach([](Timeline& timeline) { timeline.Dispose(); });
  player.display->actions.Reset();
  player.run.deferredCalls.clear();
  player.DropBackBuffer();
  player.security->Clear();
}

}  // namespace

Player::Player(PlatformSettings& platform) : heap_(*this, platform), settings(platform), gc(heap_.GetGc()) {
  const FpuControlGuard guard;
  constructionTime = Clock::NowMs();
  debugger = std::make_unique<DebuggerClient>(*this);
  security = std::make_unique<SecurityManager>(*this);
  policies = std::make_unique<PolicyManager>(*this);
  gradientRamps = std::make_unique<GradientRampCache>();
  display = std::make_unique<Display>(*this);
  rootMovie = Movie::Create(*this);
  scopeMovie = rootMovie;
  InternEngineNames();

  microphones = std::make_unique<MicrophoneList>(*this);
  cameras = std::make_unique<CameraList>(*this);
  netConnections = std::make_unique<NetConnectionList>();
  sharedObjects = std::make_unique<SharedObjectList>(*this);
  settingsManager = std::make_unique<SettingsManager>(*this);
  localhostConnections = std::make_unique<LocalhostConnections>();
  intervals = std::make_unique<IntervalManager>(*this);
  debugWorker = std::make_unique<DebugWorker>(*this);

  rootMovie->AttachDisplay(*display);
  rootMovie->scriptObject->Set("$version", kPlayerVersion);
}

// Everything is first emptied, while all of it can still be reached. Only then do the collected objects
// die, since their destructors may call on any service; the services themselves go last.
Player::~Player() {
  const FpuControlGuard guard;
  shuttingDown = true;
  StopServices(*this);
  EmptyStage(*this);
  if (settings.config.dumpGcStats) WriteCollectorStatistics(gc.Stats());
  gc.DestroyAll();
}

int Player::CurrentContentVersion() const {
  const RunFrame* running = runFrames.Top();
  return running && running->version != 0 ? running->version : rootMovie->ContentVersion();
}

bool Player::IsContentVersion8OrLater() const {
  const RunFrame* running = runFrames.Top();
  return (running && running->version >= 8) || rootMovie->HostsVersion8();
}

void Player::GotoFrameAndRefresh(int frameNumber) {
  rootMovie->GotoFrameAndStop(frameNumber);
  if (actionNesting > 0) return;
  RunActions();
  InvalidateDirtyRects();
}

void Player::DropBackBuffer() {
  display->SetSurfaceBitmap(nullptr);
  backBuffer.reset();
}

}  // namespace lirra
