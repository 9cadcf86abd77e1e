// The functions that movies offer to a host that embeds the player. The desktop player is no such host, so
// there they are only kept. A name has one function, which only code with access to its owner can replace.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/memory.h"
#include "foundation/values/rooted_value.h"

namespace lirra {

class Player;
class SecurityContext;

class HostBridge : public Pooled {
 public:
  struct Callback {
    RootedValue function;
    RootedValue clip;  // The one that registered it, on which it is called.
    SecurityContext* context = nullptr;
  };

  explicit HostBridge(Player& player) : player_(player) {}

  // A local movie that may not talk to the host is reported at its first attempt.
  void Initialize();
  // False, too, for such a movie.
  bool AddCallback(const std::string& name, const Callback& callback);
  // A call out, which no host here answers. The attempt of a movie that may not make it is reported all the
  // same.
  void CallOut(std::string_view text);

  // The host's call. Nothing for a name that has no function.
  std::optional<std::string> Invoke(std::string_view name, std::string_view request);

 private:
  // The host hears of every step that a movie allowed to take it makes towards it.
  void TellHost();

  Player& player_;
  std::map<std::string, Callback, std::less<>> callbacks_;
  bool initialized_ = false;
};

}  // namespace lirra
