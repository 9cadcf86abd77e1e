// Makes a movie the scope movie, whose content version decides how names are encoded and compared, for as
// long as the guard lives.
#pragma once

namespace lirra {

class Movie;
class Player;

class MovieContextGuard {
 public:
  // Only restores what was in force.
  explicit MovieContextGuard(Player& player);
  MovieContextGuard(Player& player, Movie& movie);
  MovieContextGuard(const MovieContextGuard&) = delete;
  MovieContextGuard& operator=(const MovieContextGuard&) = delete;
  ~MovieContextGuard();

 private:
  Player& player_;
  Movie* const scopeMovie_;
  Movie* const codeMovie_;
};

}  // namespace lirra
