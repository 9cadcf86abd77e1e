// How a movie comes by its symbols file: a tag in its first frame says that there is one beside it.
#include <algorithm>
#include <utility>

#include "debugger/debugger_client.h"
#include "debugger/symbols/debug_tables.h"
#include "foundation/text/c_str.h"
#include "player/loading/load_request.h"
#include "player/movie/movie.h"
#include "player/movie/movie_stream.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

constexpr int32_t kSymbolsScanOver = -1;

std::string SymbolsUrlOf(std::string_view movieUrl) {
  constexpr std::string_view kMovieExtension = ".lrm";
  std::string_view location = movieUrl.substr(0, movieUrl.find('?'));
  const std::string_view query = movieUrl.substr(location.size());
  if (location.ends_with(kMovieExtension)) location.remove_suffix(kMovieExtension.size());
  return std::string(location).append(".lrd").append(query);
}

}  // namespace

DebugTables& Movie::GetDebugTables() {
  if (!debugTables_) debugTables_ = std::make_unique<DebugTables>();
  return *debugTables_;
}

void Movie::ClearDebugTables() {
  debugTables_.reset();
  symbolsScanMark_ = 0;
}

void Movie::SetSymbolsId(std::span<const uint8_t> id) {
  DebugTables::BuildId& own = GetDebugTables().movieId;
  std::copy_n(id.begin(), std::min(id.size(), own.size()), own.begin());
  player.debugger->SendDebugIdState();
}

void Movie::ScanForSymbolsTags() {
  if (symbolsScanMark_ == kSymbolsScanOver || !HeaderParsed()) return;
  MovieStream stream(buffer_->Bytes(), std::max(symbolsScanMark_, Tags().offset));
  for (TagCode code; (code = stream.ReadTagHeader()) != TagCode::Incomplete; stream.SkipToTagEnd()) {
    symbolsScanMark_ = kSymbolsScanOver;
    if (code == TagCode::ShowFrame) return;
    if (code == TagCode::Corrupt) return player.ReportCorruptData();
    if (code == TagCode::SymbolsId || code == TagCode::DebuggerAccess) return LoadDebugSymbols();
    symbolsScanMark_ = stream.TagEnd();
  }
}

// The movie is held back from the moment that the load gets its consumer, so not by a request that is
// dropped.
void Movie::LoadDebugSymbols() {
  if (url.text.empty() || CStr::StartsWithNoCase(url.text, "res://RESOURCE_ID_")) return;
  auto request = std::make_unique<LoadRequest>();
  request->url = SymbolsUrlOf(url.text);
  request->kind.debugSymbols = true;
  request->targetObject = &player.EnsureScriptObject(*this);
  request->requester = Context();
  if (player.QueueLoadRequest(std::move(request))) player.ProcessLoadQueue();
}

}  // namespace lirra
