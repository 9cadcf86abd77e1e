// Makes a movie the scope movie, whose content version decides how names are encoded and compared, for as
// long as the guard lives.
#pragma once

#include "player/player.h"

namespace lirra {

class Movie;

class MovieContextGuard {
 public:
  // Only restores what was in force.
  explicit MovieContextGuard(Player& player)
      : player_(player), scopeMovie_(player.scopeMovie), codeMovie_(player.run.codeMovie) {}
  MovieContextGuard(Player& player, Movie& movie);
  MovieContextGuard(const MovieContextGuard&) = delete;
  MovieContextGuard& operator=(const MovieContextGuard&) = delete;
  ~MovieContextGuard() {
    player_.scopeMovie = scopeMovie_;
    player_.run.codeMovie = codeMovie_;
  }

 private:
  Player& player_;
  Movie* const scopeMovie_;
  Movie* const codeMovie_;
};

}  // namespace lirra
