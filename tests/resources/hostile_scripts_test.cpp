// Movies written to exhaust the player: each plays in a process of its own, which must end within its script
// time-out and a little more, and never hold more than a gigabyte.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_file.h"
#include "platform/scratch_folder.h"
#include "support/hostile_scripts.h"

extern char** environ;

namespace lirra {
namespace {

// The sanitizers slow everything down and keep shadow memory besides; the script time-out is counted in
// real time all the same, so only what follows it takes longer.
#if defined(LIRRA_SANITIZED_THREAD)
constexpr double kSlowdown = 10;
constexpr int64_t kMemoryFactor = 3;
#elif defined(LIRRA_SANITIZED_ADDRESS)
constexpr double kSlowdown = 4;
constexpr int64_t kMemoryFactor = 2;
#else
constexpr double kSlowdown = 1;
constexpr int64_t kMemoryFactor = 1;
#endif

constexpr int64_t kMostBytes = int64_t{1} << 30;
constexpr double kMarginSeconds = 2;
// Every script here gives up at this limit.
constexpr int kTimeoutSeconds = 2;

struct Outcome {
  int status = -1;
  double seconds = 0;
  int64_t peakBytes = 0;
};

class HostileScriptTest : public testing::TestWithParam<HostileScript> {
 protected:
  Outcome Play(const HostileScript& script) {
    PlatformFile::ReplaceContents(folder.Path("movie.lrm"), HostileMovie(script, kTimeoutSeconds));
    if (script.dataBytes != 0) folder.Write("data.txt", std::string(script.dataBytes, 'a'));
    const std::string movie = folder.Path("movie.lrm"), frames = std::to_string(script.frames);
    std::vector<std::string> words = {LIRRA_HEADLESS_PROGRAM, movie, "--frames", frames};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, folder.Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&files, 2, folder.Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    Outcome outcome;
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) {
      rusage usage{};
      int status = 0;
      if (wait4(child, &status, 0, &usage) == child) {
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.peakBytes = int64_t{usage.ru_maxrss} * 1024;
      }
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    return outcome;
  }

  ScratchFolder folder;
};

TEST_P(HostileScriptTest, EndsInTimeWithinAGigabyte) {
#if defined(LIRRA_SANITIZED_THREAD)
  // Under the race checker, reading a body of many megabytes alone takes longer than any bound of the table.
  if (GetParam().dataBytes > (size_t{16} << 20)) GTEST_SKIP() << "too slow to time under the race checker";
#endif
  const Outcome outcome = Play(GetParam());
  EXPECT_EQ(outcome.status, 0);
  if (GetParam().dataBytes != 0) {
    const std::string size = std::to_string(GetParam().dataBytes);
    EXPECT_EQ(PlatformFile::ReadAll(folder.Path("out"), 1 << 10).value_or(""), size + "\n" + size + "\n");
  }
  EXPECT_LE(outcome.seconds, kTimeoutSeconds + kMarginSeconds * kSlowdown);
  EXPECT_LE(outcome.peakBytes, kMostBytes * kMemoryFactor) << outcome.peakBytes / (1 << 20) << " MB";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileScriptTest,
                         testing::ValuesIn(HostileScripts().begin(), HostileScripts().end()),
                         [](const testing::TestParamInfo<HostileScript>& info) { return info.param.name; });

}  // namespace
}  // namespace lirra
