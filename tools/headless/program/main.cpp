// lirra-headless: plays a movie without a window.

#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // The sound goes to its file as it is mixed, so that a movie that never quits can be recorded for as long
  // as it is left to play. The file is made once the movie has opened; what is mixed before waits for it.
  std::optional<WavWriter> wav;
  std::vector<int16_t> early;
  bool soundStopped = false;
  const auto stopSound = [&](const std::string& why) {
    PrintLine(stderr, "lirra-headless: " + why);
    soundStopped = true;
  };
  const auto record = [&](std::span<const int16_t> samples) {
    if (soundStopped) return;
    if (!wav->Append(samples)) {
      stopSound("cannot write " + line.wavPath);
    } else if (wav->IsFull()) {
      stopSound(line.wavPath + " holds as much sound as a WAV file can; the movie stops there");
    }
  };
  if (options.recordSound) {
    options.onSound = [&](std::span<const int16_t> samples) {
      if (wav) return record(samples);
      early.insert(early.end(), samples.begin(), samples.end());
    };
  }
  HeadlessPlayer player(options);
  if (!player.Open(line.movie)) {
    PrintLine(stderr, "lirra-headless: cannot open " + line.movie);
    return kExitFailure;
  }
  if (options.recordSound) {
    wav = WavWriter::Create(line.wavPath);
    if (!wav) {
      PrintLine(stderr, "lirra-headless: cannot write " + line.wavPath);
      return kExitFailure;
    }
    record(std::exchange(early, {}));
  }
  // Opening has shown the first frame.
  for (int64_t left = line.frames - 1; left > 0 && !soundStopped; --left) {
    if (!player.RunFrames(1)) break;
  }

  bool saved = !soundStopped;
  if (!line.pngPath.empty()) {
    const Picture picture = player.Capture();
    saved &= Save(line.pngPath, EncodePng(picture.width, picture.height, picture.pixels));
  }
  if (wav && !wav->Close() && !soundStopped) {
    stopSound("cannot write " + line.wavPath);
    saved = false;
  }
  return saved ? 0 : kExitFailure;
}

}  // namespace
}  // namespace lirra

int main(int argc, char** argv) {
  const auto line = lirra::ParseCommandLine(std::span(argv, argc).subspan(1));
  if (line) return lirra::Play(*line);
  lirra::PrintLine(stderr,
                   "usage: lirra-headless MOVIE|URL [--frames N] [--png FILE] [--wav FILE] [--realtime]");
  return lirra::kExitUsage;
}
