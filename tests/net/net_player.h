// A player for movies that talk to real peers. Its user chooses the files in `answer` in every dialog.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "cuec/movie_source.h"
#include "foundation/tasks/io_task_registry.h"
#include "platform/event_queue.h"
#include "player/settings/platform_settings.h"
#include "support/scripted_server.h"
#include "support/test_player.h"

namespace lirra {

inline constexpr std::string_view kSiteMovie = "http://127.0.0.1/movie.lrm";
inline constexpr std::string_view kForeignMovie = "http://www.movies.example/movie.lrm";

inline std::string MovieFile(const std::string& source, int version = 8) {
  const build::Bytes bytes = cue::CompileMovie({"script", source}, version).Build();
  return {bytes.begin(), bytes.end()};
}

inline std::string PolicyWith(const std::string& attributes) {
  return "<cross-domain-policy><allow-access-from " + attributes + "/></cross-domain-policy>";
}

// Bytes without a pattern in which a lost or repeated piece could hide.
inline std::string NoiseOf(size_t size) {
  std::string bytes(size, 0);
  uint32_t state = 1;
  for (char& byte : bytes) byte = static_cast<char>((state = state * 1664525 + 1013904223) >> 24);
  return bytes;
}

class NetPlayer : public TestPlayer {
 public:
  NetPlayer() : TestPlayer({.draw = false}) {}

  // The script may use fetch(url), which traces the text, and follow(url), which traces a clip loader's events.
  void Start(const std::string& script, std::string_view url = kSiteMovie, int version = 8) {
    Play(cue::CompileMovie({"script", script + kTools}, version), url);
  }

  // The trace, once it has so many lines.
  std::string AwaitTrace(size_t lines) {
    EXPECT_TRUE(RunUntil([&] { return traces.size() >= lines; })) << TakeWarnings();
    return TakeTrace();
  }

  // The trace, once nothing has been under way for some frames.
  std::string Settle() {
    int64_t lastBusy = frame.framesRun;
    EXPECT_TRUE(RunUntil([&] {
      if (settings.IoTasks().HasWorkOutstanding() || settings.Events()->DeliverPending()) lastBusy = frame.framesRun;
      return frame.framesRun > lastBusy + 4;
    }));
    return TakeTrace();
  }

  std::vector<std::string> BrowseForFiles(const FileChoice& choice) override {
    choices.push_back(choice);
    return answer;
  }
  SecurityAnswer ShowSecurityDialog(const SecurityQuestion& question) override {
    prompts.push_back(question);
    return SecurityAnswer::Dismissed;
  }

  std::vector<std::string> answer;
  std::vector<FileChoice> choices;
  std::vector<SecurityQuestion> prompts;

 private:
  static constexpr char kTools[] = R"(
    function fetch(url) {
      var data = new LoadVars();
      data.onData = function (text) { trace(text == undefined ? "nothing" : text); };
      data.load(url);
      return data;
    }
    function follow(url) {
      loader = new MovieClipLoader();
      loader.onLoadStart = function () { trace("start"); };
      loader.onLoadComplete = function (clip, status) { trace("complete " + status); };
      loader.onLoadInit = function () { trace("init"); };
      loader.onLoadError = function (clip, reason, status) { trace(reason + " " + status); };
      loader.loadClip(url, createEmptyMovieClip("holder", 1));
    }
  )";
};

// A call in script.
inline std::string Call(const std::string& function, const std::string& text) {
  return function + "('" + text + "');\n";
}

}  // namespace lirra
