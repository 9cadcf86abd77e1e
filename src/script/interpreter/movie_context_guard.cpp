#include "script/interpreter/movie_context_guard.h"

namespace lirra {

MovieContextGuard::MovieContextGuard(Player& player, Movie& movie) : MovieContextGuard(player) {
  player.scopeMovie = player.run.codeMovie = &movie;
}

}  // namespace lirra
