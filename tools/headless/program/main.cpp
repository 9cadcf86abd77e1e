// lirra-headless: plays a movie without a window.

#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "headless/headless_player.h"
#include "headless/png_writer.h"
#include "headless/wav_writer.h"
#include "platform/platform_file.h"

namespace lirra {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct CommandLine {
  std::string movie;
  int64_t frames = INT64_MAX / 2;
  std::string pngPath;
  std::string wavPath;
  bool realtime = false;
};

bool ParseFrameCount(std::string_view text, int64_t& count) {
  const auto [end, error] = std::from_chars(text.begin(), text.end(), count);
  return error == std::errc() && end == text.end() && count >= 1 && count <= INT32_MAX;
}

std::optional<CommandLine> ParseCommandLine(std::span<char*> words) {
  CommandLine line;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const bool hasValue = i + 1 < words.size();
    if (word == "--realtime") {
      line.realtime = true;
    } else if (word == "--frames" && hasValue) {
      if (!ParseFrameCount(words[++i], line.frames)) return std::nullopt;
    } else if (word == "--png" && hasValue) {
      line.pngPath = words[++i];
    } else if (word == "--wav" && hasValue) {
      line.wavPath = words[++i];
    } else if (word.starts_with("--") || !line.movie.empty()) {
      return std::nullopt;
    } else {
      line.movie = word;
    }
  }
  if (line.movie.empty()) return std::nullopt;
  return line;
}

void PrintLine(std::FILE* stream, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

bool Save(const std::string& path, std::span<const uint8_t> bytes) {
  if (!bytes.empty() && PlatformFile::ReplaceContents(path, bytes)) return true;
  PrintLine(stderr, "lirra-headless: cannot write " + path);
  return false;
}

int Play(const CommandLine& line) {
  HeadlessOptions options;
  options.realtime = line.realtime;
  options.recordSound = !line.wavPath.empty();
  options.onTrace = [](std::string_view text) { PrintLine(stdout, text); };
  options.onWarning = [](std::string_view text) { PrintLine(stderr, text); };
  HeadlessPlayer player(options);
  if (!player.Open(line.movie)) {
    PrintLine(stderr, "lirra-headless: cannot open " + line.movie);
    return kExitFailure;
  }
  // Opening has shown the first frame.
  player.RunFrames(line.frames - 1);

  bool saved = true;
  if (!line.pngPath.empty()) {
    const Picture picture = player.Capture();
    saved &= Save(line.pngPath, EncodePng(picture.width, picture.height, picture.pixels));
  }
  if (!line.wavPath.empty()) saved &= Save(line.wavPath, EncodeWav(player.sound));
  return saved ? 0 : kExitFailure;
}

}  // namespace
}  // namespace lirra

int main(int argc, char** argv) {
  const auto line = lirra::ParseCommandLine(std::span(argv, argc).subspan(1));
  if (line) return lirra::Play(*line);
  lirra::PrintLine(stderr, "usage: lirra-headless MOVIE|URL [--frames N] [--png FILE] [--wav FILE] [--realtime]");
  return lirra::kExitUsage;
}
