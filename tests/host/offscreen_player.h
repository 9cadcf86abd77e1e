// The desktop player inside the test's own process, on the toolkit's display without a screen: for what a test
// cannot cause from outside, such as an input method's events.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

#include "cuec/movie_source.h"
#include "host/desktop_player.h"
#include "host/window/main_window.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "player/settings/platform_settings.h"
#include "support/test_player.h"

namespace lirra {

class OffscreenPlayer : public TestHome {
 public:
  explicit OffscreenPlayer(const std::string& source = "") : OffscreenPlayer(cue::CompileMovie({"script", source})) {}
  explicit OffscreenPlayer(const build::Movie& movie) {
    player.Start(WriteFile("movie.lrm", movie));
    QApplication::processEvents();
  }

  MainWindow& Window() const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* window = dynamic_cast<MainWindow*>(widget)) return *window;
    }
    std::abort();
  }

  std::string Trace() const {
    std::string log = PlatformFile::ReadAll(PathOf("home/lirralog.txt"), SIZE_MAX).value_or("");
    std::erase(log, '\r');
    return log;
  }

  // Has the next modal dialog dealt with as soon as it shows.
  template <typename Dialog>
  static void OnDialog(std::function<void(Dialog&)> answer) {
    QTimer::singleShot(0, [answer] { answer(dynamic_cast<Dialog&>(*QApplication::activeModalWidget())); });
  }

 private:
  int PrepareProcess() {
    // The toolkit keeps files of its own, and its choosers start in the home folder.
    const PlatformPaths paths = PlatformPaths::Current();
    WriteFile(paths.home + "/qx.cfg", "TraceOutputFileEnable=1\n");
    PlatformFile::CreateDirectoryPath(paths.runtime);
    qputenv("HOME", paths.home.c_str());
    qputenv("XDG_CONFIG_HOME", paths.config.c_str());
    qputenv("XDG_DATA_HOME", paths.appData.c_str());
    qputenv("XDG_RUNTIME_DIR", paths.runtime.c_str());
    qputenv("XDG_CACHE_HOME", paths.temp.c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    return 1;
  }

  int argumentCount_ = PrepareProcess();
  char name_[6] = "tests";
  char* arguments_[2] = {name_, nullptr};
  QApplication application_{argumentCount_, arguments_};
  PlatformSettings settings_;

 public:
  DesktopPlayer player{settings_};
};

}  // namespace lirra
