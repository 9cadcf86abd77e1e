#include "support/site_player.h"

#include <algorithm>
#include <filesystem>

#include "cuec/movie_source.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"
#include "stream/settings/settings_panel.h"

namespace lirra {
namespace {

void AppendTexts(const DisplayObject& parent, std::string& texts) {
  for (DisplayObject* child = parent.FirstChild(); child; child = child->NextSibling()) {
    if (child->EditText()) texts += child->timeline->scriptObject->Get("text").ToUtf8() + '|';
    AppendTexts(*child, texts);
  }
}

}  // namespace

SitePlayer::SitePlayer()
    : TestPlayer(
          {.draw = false,
           .windowSize = Point{SettingsPanel::kWidth + 2 * kMargin, SettingsPanel::kHeight + 2 * kMargin}}) {}

std::string SitePlayer::Run(const std::string& script, std::string_view url, int version) {
  const std::string preamble = "function report(info) { trace(info.code); } System.onStatus = report;";
  Play(cue::CompileMovie({"script", preamble + script}, version), url);
  RunFrames();
  return TakeTrace();
}

std::string SitePlayer::Do(std::string_view function) {
  {
    const auto scope = SecurityScope::FromObject(*this, rootMovie->scriptObject);
    Invoke(*rootMovie->scriptObject, function);
  }
  RunFrames();
  return TakeTrace();
}

std::string SitePlayer::Press(Point point) {
  Click(kMargin + point.x, kMargin + point.y);
  RunFrames();
  return TakeTrace();
}

bool SitePlayer::ShowsPanel() const { return FindLevel(kSettingsPanelLevel) != nullptr; }

std::string SitePlayer::PanelText() const {
  std::string texts;
  if (const Movie* panel = FindLevel(kSettingsPanelLevel)) AppendTexts(*panel->displayObject, texts);
  return texts;
}

std::string LegacyStoreRoot() { return PlatformPaths::Current().PlayerDataFolder(); }

std::string StoreRoot() {
  const std::string parent = LegacyStoreRoot() + "/#SharedObjects";
  return parent + '/' + PlatformDir::List(parent).at(0).name;
}

std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(folder));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ContentsOf(const std::string& path) {
  return PlatformFile::ReadAll(path, INT32_MAX).value_or("missing");
}

}  // namespace lirra
