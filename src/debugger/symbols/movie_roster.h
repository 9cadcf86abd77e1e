// The movies that matter to a debugger. A movie is pending while its symbols load, and tracked once they have
// been read. Apart from that, every loaded movie is listed under an index, which is never given to another.
//
// Nothing here keeps a movie alive: each takes itself off when it is emptied or disposed of.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lirra {

class Movie;

class MovieRoster {
 public:
  const std::vector<Movie*>& Tracked() const { return tracked_; }
  bool IsTracked(const Movie& movie) const;
  // Whether their loads have all ended, well or not.
  bool HaveTrackedMoviesLoaded() const;
  void Track(Movie& movie);
  // False when it was not tracked.
  bool Untrack(const Movie& movie);
  // Those that are pending too.
  void UntrackAll();

  // Nothing once the 16-bit indices have run out.
  std::optional<uint16_t> List(Movie& movie);
  // The index that it had.
  std::optional<uint16_t> Unlist(const Movie& movie);
  std::optional<uint16_t> IndexOf(const Movie* movie) const;
  Movie* At(uint16_t index) const { return index < listed_.size() ? listed_[index] : nullptr; }
  uint16_t IndexCount() const { return static_cast<uint16_t>(listed_.size()); }

  std::unordered_set<const Movie*> pending;
  uint32_t nextSerial = 1;  // For the next script.

 private:
  std::vector<Movie*> tracked_;
  std::vector<Movie*> listed_;
  std::unordered_map<const Movie*, uint16_t> indices_;
};

}  // namespace lirra
