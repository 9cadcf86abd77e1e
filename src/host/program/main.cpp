// lirra-player: plays a movie in a window.

#include <QApplication>
#include <QIcon>
#include <clocale>
#include <csignal>
#include <cstdio>

#include "host/application_icon.h"
#include "host/desktop_player.h"
#include "host/system/file_associations.h"
#include "platform/process.h"
#include "player/settings/platform_settings.h"
#include "text/fonts/font_library.h"

int main(int argc, char** argv) {
  constexpr int kExitUsage = 2;
  // A peer that has hung up is an error of that one connection.
  std::signal(SIGPIPE, SIG_IGN);

  // This takes the toolkit's own options out of the arguments.
  QApplication application(argc, argv);
  if (argc > 2) {
    std::fputs("usage: lirra-player [MOVIE|URL]\n", stderr);
    return kExitUsage;
  }
  // The toolkit has adopted the user's locale, but numbers in files and on the wire have a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setWindowIcon(lirra::ApplicationIcon());

  lirra::PlatformSettings settings;
  settings.subPixelText = lirra::FontLibrary::UsesSubPixelSmoothing();
  lirra::DesktopPlayer player(settings);
  player.Start(argc > 1 ? argv[1] : "");
  if (!player.IsProjector()) lirra::FileAssociations::Register(lirra::Process::OwnPath());
  return QApplication::exec();
}
