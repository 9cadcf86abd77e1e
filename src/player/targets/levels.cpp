// The levels, which follow the root movie in no particular order, and the library movies, which have no clip.
#include <unordered_map>
#include <utility>

#include "builtins/local_connection/local_connection.h"
#include "builtins/product_download.h"
#include "builtins/time/interval_manager.h"
#include "debugger/debug_worker.h"
#include "debugger/debugger_client.h"
#include "foundation/text/c_str.h"
#include "net/loads/load_stream.h"
#include "net/security/security_scope.h"
#include "net/transfers/file_reference_queue.h"
#include "player/display/display.h"
#include "player/loading/load_request.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"
#include "sound/microphone/microphone_list.h"
#include "sound/sound_mixer.h"
#include "stream/connection/net_connection_list.h"
#include "stream/settings/settings_manager.h"
#include "stream/shared_objects/shared_object_list.h"
#include "video/camera/camera_list.h"

namespace lirra {
namespace {

// Through an index that is made from the chain again when it has been let go.
Movie* FindInChain(Movie* chain, std::unordered_map<int, Movie*>& index, bool& valid, int number) {
  if (!valid) {
    index.clear();
    // The first in the chain is the one that a walk would find.
    for (Movie* movie = chain; movie; movie = movie->nextMovie) index.try_emplace(movie->depth, movie);
    valid = true;
  }
  const auto found = index.find(number);
  return found != index.end() ? found->second : nullptr;
}

Movie* AddLevel(Player& player, int number) {
  Movie* level = Movie::Create(player);
  level->depth = number;
  level->nextMovie = player.rootMovie->nextMovie;
  player.rootMovie->nextMovie = level;
  if (player.levelIndexValid) player.levelsByNumber.try_emplace(number, level);
  level->AttachDisplay(*player.display);
  level->SetPlayer();
  return level;
}

void DefineVersionVariable(Player& player, Movie& level) {
  const NoSecurityContextScope unrestricted(player);
  player.EnsureScriptObject(level).Set("$version", kPlayerVersion);
}

// A script that is stopped in the debugger is let go, to find itself aborted.
void AbandonStoppedScript(Player& player) {
  player.run.debugRunPending = false;
  if (!player.waitingForScriptThread || player.debugWorker->IsWorkerThread()) return;
  player.abortScripts = true;
  player.ReleaseDebugWait();
}

void CloseMovieServices(Player& player) {
  player.intervals->RemoveAll();
  player.cameras->Clear();
  player.microphones->Clear();
  player.sharedObjects->FlushRemote();
  player.sharedObjects->CloseAll();
  player.netConnections->CloseAll();
  player.settingsManager->Close();
  player.localConnection.reset();
  player.productDownload.reset();
  player.fileTransfers.reset();
}

}  // namespace

Movie* Player::FindLevel(int number) const {
  return FindInChain(rootMovie, levelsByNumber, levelIndexValid, number);
}

Movie* Player::FindLibraryMovie(int number) const {
  return FindInChain(libraryChain, libraryByNumber, libraryIndexValid, number);
}

Movie* Player::FindLibraryMovieByUrl(std::string_view url) {
  const Url wanted = ResolveUrl(url);
  if (wanted.text.empty()) return nullptr;
  // Local files whose names differ in case are different files.
  const bool caseSensitive = wanted.IsLocalFile();
  Movie* movie = libraryChain;
  while (movie && !CStr::Equals(movie->requestedUrl.text, wanted.text, caseSensitive))
    movie = movie->nextMovie;
  return movie;
}

Movie* Player::GetOrCreateLevel(int number, bool keepLoaded, bool allowSettings) {
  if (number >= kSettingsPanelLevel && !allowSettings) return nullptr;
  if (number == 0 && rootMovie->HoldsData() && !keepLoaded && !resetting) ResetAll();

  Movie* level = FindLevel(number);
  if (!level) {
    level = AddLevel(*this, number);
  } else if (!keepLoaded && (number != 0 || level->HoldsData())) {
    level->Unload();
  }
  DefineVersionVariable(*this, *level);
  if (currentContext) level->scriptObject->SetDomain(currentContext);
  return level;
}

void Player::UnloadLevel(int number) {
  if (number == 0) return ResetAll();
  if (!FindLevel(number)) return;
  for (Movie* previous = rootMovie; Movie* level = previous->nextMovie; previous = level) {
    if (level->depth != number) continue;
    previous->nextMovie = level->nextMovie;
    levelsByNumber.erase(number);
    return level->Dispose();
  }
}

void Player::UnloadClip(Timeline* timeline, bool keepEmptyClip) {
  const DisplayObject* parent =
      timeline && timeline->displayObject ? timeline->displayObject->Parent() : nullptr;
  if (parent == display->root) {
    UnloadLevel(timeline->depth);
  } else if (parent && parent->timeline) {
    parent->timeline->UnloadChild(*timeline, keepEmptyClip);
  }
}

void Player::ResetAll() {
  const bool wasResetting = std::exchange(resetting, true);
  FinishPrintJob();
  AbandonStoppedScript(*this);
  debugger->ClearTables();
  CloseMovieServices(*this);
  StopStreamSounds();
  DeleteAllMovies();

  view.zoomRect = Rect::Empty();
  frame.rootMovieStarted = false;
  drag.object = nullptr;
  focus = {};
  focusText.Clear();
  UpdateViewTransform();
  DefineVersionVariable(*this, *rootMovie);
  netConnections->CloseRetired();
  display->trackedButton = {};
  bindings.Clear();
  resetting = wasResetting;
}

void Player::StopStreamSounds() {
  if (!frame.timerStarted) return;
  HostStopFrameTimer();
  frame.timerStarted = false;
  display->streamSounds.ForEach([this](Timeline& timeline) {
    timeline.StopStreamSound();
    settings.Mixer().StopMovieSounds(timeline);
  });
}

int Player::LoadIntoNewLevel(std::string_view url, SecurityContext* requester, std::string_view reportedUrl) {
  const int number = nextLibraryNumber++;
  LoadRequest request;
  request.url = url;
  request.target = "_level" + std::to_string(number);
  if (!reportedUrl.empty()) request.reportedUrl = reportedUrl;
  request.kind.libraryMovie = true;
  request.requester = requester;
  const RequestOrigin origin{.context = requester};
  DispatchUrlRequest(request, &origin);
  return number;
}

}  // namespace lirra
