// A player whose movie comes from a site, for tests of what it stores and of the settings panel. Make a
// TestHome first to have files outlast it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/test_player.h"

namespace lirra {

class SitePlayer : public TestPlayer {
 public:
  static constexpr char kUrl[] = "http://games.example/games/play.lrm";
  // The window has this margin around the panel.
  static constexpr int kMargin = 100;
  // Controls, in the panel's pixels.
  static constexpr Point kAllow{114, 122}, kDeny{178, 122}, kClose = kDeny, kCheckBox{14, 122};

  SitePlayer();

  // Plays a script and returns its trace. Statuses that reach System are traced, and `report` traces one.
  std::string Run(const std::string& script, std::string_view url = kUrl, int version = 8);
  // Calls a function of that script, and returns the trace.
  std::string Do(std::string_view function);
  // Clicks in the panel, lets a frame pass and returns the trace.
  std::string Press(Point point);
  bool ShowsPanel() const;
  // All that is written in it, with '|' after each text.
  std::string PanelText() const;
};

// The two roots of stored objects.
std::string LegacyStoreRoot();
std::string StoreRoot();
// Relative to the folder, and sorted.
std::vector<std::string> FilesBelow(const std::string& folder);
std::string ContentsOf(const std::string& path);

}  // namespace lirra
