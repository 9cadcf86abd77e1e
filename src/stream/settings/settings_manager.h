#pragma once

// The user's remembered privacy decisions, and the panel that asks for them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Player;

class SettingsManager {
 public:
  explicit SettingsManager(Player& player);

  void ServicePanel();
  void LayoutPanel();
  bool CanShowPanel() const;
  void ClearTrustedPaths();
};

}  // namespace lirra
