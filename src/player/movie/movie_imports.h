// Characters that a movie takes from other movies. An import tag halts the movie, and holds back the actions
// that its timeline has queued, until the source has arrived and the sandbox has decided. Each imported id
// then becomes an alias of the source's character. A source that never arrives is waited for for ever.
#pragma once

#include <optional>
#include <vector>

#include "foundation/memory.h"
#include "player/actions/action_list.h"
#include "player/movie/movie_buffer.h"
#include "player/movie/shared_ref.h"
#include "player/movie/tag_code.h"

namespace lirra {

class Movie;

class MovieImports : public Pooled {
 public:
  explicit MovieImports(Movie& movie) : movie_(movie) {}

  // Carries out an import tag that the timeline has met.
  void Begin(Timeline& timeline, TagCode code, const BufferRef& body);
  // False while a source is awaited. Links one that has arrived, after the sources that it awaits itself.
  bool Ready();
  void Clear();
  // The movies that characters have come from.
  const std::vector<SharedRef<Movie>>& Sources() const { return sources_; }

 private:
  struct Awaited {
    int library = 0;
    TagCode code = TagCode::ImportNames;
    BufferRef list;  // The count, then an id and a name for each character.
    bool checkPending = false;
  };

  bool HasArrived(Movie& source);
  void Link(Movie& source);
  void Resolve(Movie* allowedSource);
  void ImportCharacters(Movie& source, const Awaited& awaited);
  void AddSource(Movie& source);
  void HoldBackActions(Timeline& timeline);

  Movie& movie_;
  std::optional<Awaited> awaited_;
  std::vector<SharedRef<Movie>> sources_;
  ActionLists heldBack_;
  bool examiningSource_ = false;
};

}  // namespace lirra
