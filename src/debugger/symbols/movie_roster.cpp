#include "debugger/symbols/movie_roster.h"

#include <algorithm>

#include "debugger/link/protocol.h"
#include "player/movie/movie.h"

namespace lirra {

bool MovieRoster::IsTracked(const Movie& movie) const {
  return std::find(tracked_.begin(), tracked_.end(), &movie) != tracked_.end();
}

bool MovieRoster::HaveTrackedMoviesLoaded() const {
  return std::all_of(tracked_.begin(), tracked_.end(), [](const Movie* movie) { return movie->load.ended; });
}

void MovieRoster::Track(Movie& movie) {
  if (!IsTracked(movie)) tracked_.push_back(&movie);
}

bool MovieRoster::Untrack(const Movie& movie) { return std::erase(tracked_, &movie) > 0; }

void MovieRoster::UntrackAll() {
  tracked_.clear();
  pending.clear();
}

std::optional<uint16_t> MovieRoster::List(Movie& movie) {
  if (IndexCount() < kAnyMovieIndex && indices_.try_emplace(&movie, IndexCount()).second)
    listed_.push_back(&movie);
  return IndexOf(&movie);
}

std::optional<uint16_t> MovieRoster::Unlist(const Movie& movie) {
  const std::optional<uint16_t> index = IndexOf(&movie);
  if (index) listed_[*index] = nullptr;
  indices_.erase(&movie);
  return index;
}

std::optional<uint16_t> MovieRoster::IndexOf(const Movie* movie) const {
  const auto entry = indices_.find(movie);
  return entry != indices_.end() ? std::optional(entry->second) : std::nullopt;
}

}  // namespace lirra
