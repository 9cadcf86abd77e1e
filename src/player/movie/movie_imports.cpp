#include "player/movie/movie_imports.h"

#include <algorithm>
#include <utility>

#include "net/policy/policy_manager.h"
#include "net/security/security.h"
#include "net/security/security_context.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/movie_stream.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// A library is read to its end while its importer waits on the stack, so a longer chain of them is not
// followed.
constexpr int kMaxImportNesting = 64;

}  // namespace

void MovieImports::Begin(Timeline& timeline, TagCode code, const BufferRef& body) {
  Player& player = movie_.player;
  MovieStream stream(body);
  const auto url = stream.ReadStringInTag();
  SecurityContext* context = timeline.Context();
  if (!url || !context || !Security::CheckLoadUrl(*url, *context)) return;
  bool mayLoad = true;
  if (code == TagCode::ImportNames71) {
    mayLoad = stream.ReadU8() != 0;
    stream.Skip(1);
  }

  Awaited awaited{.code = code, .list = body.From(stream.Position())};
  if (Movie* known = player.FindLibraryMovieByUrl(*url)) {
    awaited.library = known->depth;
    awaited_ = std::move(awaited);
    Ready();
  } else if (mayLoad && player.importNesting < kMaxImportNesting) {
    // A library loaded by the newer tag takes on the URL, and so the sandbox, of the movie that imports it.
    const std::string reportedUrl = code == TagCode::ImportNames71 ? movie_.url.text : std::string();
    ++player.importNesting;
    awaited.library = player.LoadIntoNewLevel(*url, context, reportedUrl);
    --player.importNesting;
    if (movie_.Buffer() == body.buffer) awaited_ = std::move(awaited);
  }
  if (awaited_) HoldBackActions(timeline);
}

bool MovieImports::Ready() {
  if (awaited_ && !awaited_->checkPending) {
    Movie* source = movie_.player.FindLibraryMovie(awaited_->library);
    if (source && HasArrived(*source)) Link(*source);
  }
  return !awaited_;
}

void MovieImports::Clear() {
  awaited_.reset();
  sources_.clear();
  heldBack_.Reset();
}

bool MovieImports::HasArrived(Movie& source) {
  if (!source.load.finished) return false;
  // Where imports run in a circle, the link that closes it takes what has been exported so far.
  if (&source == &movie_ || source.Imports().examiningSource_) return true;
  int& nesting = movie_.player.importNesting;
  if (nesting >= kMaxImportNesting) return false;

  // No frame cycle drives a library, so one that has waited for imports of its own goes on from here.
  ++nesting;
  examiningSource_ = true;
  source.ParseToFrame(source.frameCount);
  examiningSource_ = false;
  --nesting;
  return !source.Imports().awaited_;
}

void MovieImports::Link(Movie& source) {
  SecurityContext* importer = movie_.Context();
  const SecurityContext* exporter = source.Context();
  if (!importer || !exporter) return Resolve(nullptr);
  if (importer->version < 6) return Resolve(exporter->version < 6 ? &source : nullptr);
  if (!awaited_) return;

  auto decide = [importerRef = movie_.Ref(), sourceRef = source.Ref(), list = awaited_->list](bool allowed) {
    Movie* movie = importerRef.Get();
    if (!movie) return;
    MovieImports& imports = movie->Imports();
    if (!imports.awaited_ || imports.awaited_->list != list) return;
    imports.Resolve(allowed ? sourceRef.Get() : nullptr);
  };
  auto request = std::make_unique<PolicyCheckRequest>(movie_.player, importer, exporter->url.text, decide);
  request->exactRules = importer->UsesExactDomains() || exporter->UsesExactDomains();
  awaited_->checkPending = true;
  movie_.player.policies->CheckRequest(std::move(request));
}

void MovieImports::Resolve(Movie* allowedSource) {
  const std::optional<Awaited> awaited = std::exchange(awaited_, std::nullopt);
  ActionLists& lists = movie_.player.display->actions;
  lists.normal.MoveBehind(heldBack_.normal);
  lists.init.MoveBehind(heldBack_.init);
  lists.priority.MoveBehind(heldBack_.priority);
  lists.deferred.MoveBehind(heldBack_.deferred);
  if (awaited && allowedSource) ImportCharacters(*allowedSource, *awaited);
}

void MovieImports::ImportCharacters(Movie& source, const Awaited& awaited) {
  MovieStream stream(awaited.list);
  for (int count = stream.ReadU16(); count > 0; --count) {
    const uint16_t id = stream.ReadU16();
    const auto name = stream.ReadStringInTag();
    if (!name) return;
    CharacterRecord* exported = source.FindExport(*name);
    CharacterRecord* original = exported ? exported->Resolve() : nullptr;
    if (!original || !exported->GetMovie()) continue;
    CharacterRecord* alias = movie_.CreateCharacter(id, CharacterType::ImportAlias, awaited.code);
    if (!alias) continue;
    alias->As<AliasCharacter>()->target = original->shared_from_this();
    AddSource(*exported->GetMovie());
    if (movie_.ContentVersion() >= 6) movie_.names.AddExport(*name, *alias);
  }
}

void MovieImports::AddSource(Movie& source) {
  if (std::find(sources_.begin(), sources_.end(), source.Ref()) != sources_.end()) return;
  sources_.push_back(source.Ref());
  if (movie_.ContentVersion() < 6) return;

  // The source runs no actions itself, so each importer runs its init actions, once.
  Player& player = movie_.player;
  MovieStream stream(source.Tags());
  for (TagCode code; (code = stream.ReadTagHeader()) != TagCode::Incomplete; stream.SkipToTagEnd()) {
    if (code == TagCode::Corrupt) return player.ReportCorruptData();
    if (code != TagCode::InitActions) continue;
    stream.ReadU16();  // The sprite's id.
    if (stream.TagBytesLeft() < 0) continue;
    const BufferRef actions{source.Buffer(), stream.Position(), stream.TagEnd()};
    player.display->actions.init.Append(player, actions, &movie_);
  }
}

void MovieImports::HoldBackActions(Timeline& timeline) {
  ActionLists& lists = movie_.player.display->actions;
  lists.normal.MoveTimelineBlocks(timeline, heldBack_.normal);
  lists.init.MoveTimelineBlocks(timeline, heldBack_.init);
  lists.priority.MoveTimelineBlocks(timeline, heldBack_.priority);
  lists.deferred.MoveTimelineBlocks(timeline, heldBack_.deferred);
}

}  // namespace lirra
