// lirra-player: plays a movie in a window.

#include <QApplication>
#include <QIcon>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/application_icon.h"
#include "host/desktop_player.h"
#include "host/program/display_server.h"
#include "host/system/file_associations.h"
#include "platform/process.h"
#include "player/settings/platform_settings.h"
#include "text/fonts/font_library.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage = "usage: lirra-player [MOVIE|URL]\n";
constexpr std::string_view kHelp =
    "Plays a movie in a window, from a file or from an http, https, ftp or file URL. Without one it plays\n"
    "the movie that its own program file carries, or waits for one to be opened or dropped on it.\n"
    "\n"
    "  -h, --help     show this and end\n"
    "      --version  show the version and end\n"
    "  --             take the next word as the movie even if it begins with \"-\"\n"
    "\n"
    "lirra-headless plays a movie without a window.\n";

void Print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// What the player answers at once, before it needs a display.
std::optional<int> AnswerQuestions(std::span<char* const> words) {
  for (const std::string_view word : words) {
    if (word == "--") break;
    if (word == "-h" || word == "--help") {
      Print(stdout, kUsage);
      Print(stdout, kHelp);
      return 0;
    }
    if (word == "--version") {
      Print(stdout, "lirra-player " LIRRA_VERSION "\n");
      return 0;
    }
  }
  return std::nullopt;
}

// The words that the toolkit has left; empty for an empty player.
std::optional<std::string> MovieOf(std::span<char* const> words) {
  std::optional<std::string> movie;
  bool options = true;
  for (const std::string_view word : words) {
    if (options && word == "--") {
      options = false;
    } else if (options && word.starts_with('-')) {
      Print(stderr, "lirra-player: unknown option " + std::string(word) + "\n");
      return std::nullopt;
    } else if (movie) {
      return std::nullopt;
    } else {
      movie = word;
    }
  }
  return movie.value_or("");
}

}  // namespace

int main(int argc, char** argv) {
  // A peer that has hung up is an error of that one connection.
  std::signal(SIGPIPE, SIG_IGN);
  if (const std::optional<int> answered = AnswerQuestions(std::span(argv, argc).subspan(1))) return *answered;
  // The toolkit would end the process with a message of its own.
  if (!lirra::DisplayServer::IsReachable(std::span(argv, argc))) {
    Print(stderr,
          "lirra-player: there is no display to show the window on\n"
          "lirra-headless plays a movie without one\n");
    return kExitFailure;
  }

  // This takes the toolkit's own options out of the arguments.
  QApplication application(argc, argv);
  const std::optional<std::string> movie = MovieOf(std::span(argv, argc).subspan(1));
  if (!movie) {
    Print(stderr, kUsage);
    return kExitUsage;
  }
  // The toolkit has adopted the user's locale, but numbers in files and on the wire have a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setWindowIcon(lirra::ApplicationIcon());

  lirra::PlatformSettings settings;
  settings.subPixelText = lirra::FontLibrary::UsesSubPixelSmoothing();
  lirra::DesktopPlayer player(settings);
  player.Start(*movie);
  if (!player.IsProjector()) lirra::FileAssociations::Register(lirra::Process::OwnPath());
  return QApplication::exec();
}
