#include "player/movie/movie.h"
#include "player/player.h"

namespace lirra {
namespace {

// There is no scope movie until the root movie has been made.
int ScopeVersion(const Player& player) {
  return player.scopeMovie ? player.scopeMovie->version : player.CurrentContentVersion();
}

}  // namespace

ScriptValue Player::InternWide(std::u16string_view text) {
  return atoms.InternWide(text, CurrentContentVersion());
}

ScriptValue Player::InternStringObject(ScriptString* string) {
  return atoms.InternStringObject(string, CurrentContentVersion());
}

ScriptValue Player::InternCString(std::string_view text, int version) {
  return atoms.InternCString(text, version, CurrentContentVersion());
}

ScriptValue Player::InternInScope(std::string_view text) { return InternCString(text, ScopeVersion(*this)); }

ScriptValue Player::DoubleToAtom(double x) {
  return atoms.DoubleToAtom(x, ScopeVersion(*this), CurrentContentVersion());
}

}  // namespace lirra
