// What the debugger hears as movies and their symbols come and go.
#include <algorithm>
#include <utility>
#include <vector>

#include "debugger/debugger_client.h"
#include "debugger/link/debug_buffer.h"
#include "debugger/link/protocol.h"
#include "debugger/symbols/debug_tables.h"
#include "debugger/symbols/movie_queries.h"
#include "debugger/symbols/movie_roster.h"
#include "player/movie/movie.h"
#include "player/player.h"

namespace lirra {

void DebuggerClient::TrackMovie(Movie& movie) { movies_->pending.insert(&movie); }

bool DebuggerClient::UntrackMovie(Movie& movie) { return movies_->pending.erase(&movie) > 0; }

bool DebuggerClient::HoldsMovie(const Movie& movie) const { return movies_->pending.contains(&movie); }

void DebuggerClient::LoadSymbols(std::span<const uint8_t> symbols, Movie& movie) {
  DebugTables& tables = movie.GetDebugTables();
  if (!tables.ReadSymbolsFile(symbols, movies_->nextSerial)) return;
  movies_->Track(movie);
  debugIdSent_ = false;
  player.MarkDebugRunPending();
  const std::optional<uint16_t> index = movies_->List(movie);
  if (connected_) {
    if (index && options.loadMessages && !std::exchange(tables.infoSent, true))
      MovieQueries::SendMovieInfo(*this, *index);
    SendScripts(movie);
    SendBreakpoints(movie);
    Send(DebugOutMessage::Processed);
    SendDebugIdState();
  }
  player.UpdateViewTransform();
  if (movies_->HaveTrackedMoviesLoaded()) Connect();
}

void DebuggerClient::LoadMissingSymbols() {
  // A local load ends at once, and the chain may change with it.
  std::vector<SharedRef<Movie>> levels;
  for (Movie* level = player.rootMovie; level; level = level->nextMovie) {
    if (!level->load.isBuiltIn) levels.push_back(level->Ref());
  }
  for (const SharedRef<Movie>& ref : levels) {
    Movie* level = ref.Get();
    if (level && !movies_->IsTracked(*level) && !HoldsMovie(*level)) level->LoadDebugSymbols();
  }
}

void DebuggerClient::OnMovieLoaded(Movie& movie) {
  if (movie.load.isBuiltIn) return;
  if (!active_ && movies_->IsTracked(movie) && movies_->HaveTrackedMoviesLoaded()) {
    if (!password_) return player.ReleaseDebugWait();
    Connect();
  }
  if (movie.IsDisposed() || movie.load.contentKind != ContentKind::MovieOrText) return;
  const std::optional<uint16_t> index = movies_->List(movie);
  if (index && options.loadMessages) MovieQueries::SendMovieInfo(*this, *index);
}

void DebuggerClient::ForgetMovie(Movie& movie) {
  UntrackMovie(movie);
  if (suspension.movie.Get() == &movie) suspension.movie = {};
  if (!movies_->Untrack(movie)) return;
  const DebugTables& tables = movie.GetDebugTables();
  for (const auto& [serial, script] : tables.scripts)
    Send(DebugOutMessage::RemoveScript, DebugBuffer().U32(serial));
  if (!tables.Breakpoints().empty())
    Send(DebugOutMessage::RemoveBreakpoints, DebugBuffer().CountedU32s(tables.Breakpoints()));
}

void DebuggerClient::ReportMovieIfListed(Movie& movie) {
  const std::optional<uint16_t> index = movies_->Unlist(movie);
  if (index && options.loadMessages) MovieQueries::SendMovieInfo(*this, *index);
}

void DebuggerClient::SendDebugIdState() {
  if (!active_ || debugIdSent_) return;
  const std::vector<Movie*>& tracked = movies_->Tracked();
  debugIdSent_ = std::any_of(tracked.begin(), tracked.end(),
                             [](Movie* movie) { return !movie->GetDebugTables().SymbolsIdsAgree(); });
  if (debugIdSent_) Send(DebugOutMessage::DebugIdState);
}

void DebuggerClient::SendScripts(Movie& movie) {
  const auto& scripts = movie.GetDebugTables().scripts;
  if (!scripts.empty()) Send(DebugOutMessage::ScriptCount, DebugBuffer().U32(scripts.size()));
  for (const auto& [serial, script] : scripts) {
    Send(DebugOutMessage::Script,
         DebugBuffer().U32(serial).U32(script.bitmap).Text(script.name).Text(script.source));
  }
}

void DebuggerClient::SendBreakpoints(Movie& movie) {
  Send(DebugOutMessage::BreakpointsSet, DebugBuffer().CountedU32s(movie.GetDebugTables().Breakpoints()));
}

}  // namespace lirra
