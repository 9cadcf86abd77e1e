#include "script/interpreter/movie_context_guard.h"

#include "player/player.h"

namespace lirra {

MovieContextGuard::MovieContextGuard(Player& player)
    : player_(player), scopeMovie_(player.scopeMovie), codeMovie_(player.run.codeMovie) {}

MovieContextGuard::MovieContextGuard(Player& player, Movie& movie) : MovieContextGuard(player) {
  player.scopeMovie = player.run.codeMovie = &movie;
}

MovieContextGuard::~MovieContextGuard() {
  player_.scopeMovie = scopeMovie_;
  player_.run.codeMovie = codeMovie_;
}

}  // namespace lirra
