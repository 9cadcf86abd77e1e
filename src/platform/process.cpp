#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <thread>

namespace lirra::Process {
namespace {

struct SpawnOptions {
  explicit SpawnOptions(const std::string& workingFolder) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    sigset_t set;
    posix_spawnattr_init(&attributes);
    sigemptyset(&set);
    posix_spawnattr_setsigmask(&attributes, &set);
    sigaddset(&set, SIGPIPE);
    sigaddset(&set, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &set);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  }
  ~SpawnOptions() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

void Reap(pid_t child) {
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) continue;
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& words, const std::string& workingFolder) {
  if (words.empty()) return false;
  std::vector<char*> arguments;
  for (const std::string& word : words) {
    if (word.find('\0') != word.npos) return false;
    arguments.push_back(const_cast<char*>(word.c_str()));
  }
  arguments.push_back(nullptr);

  const SpawnOptions options(workingFolder);
  pid_t child = 0;
  if (posix_spawnp(&child, arguments[0], &options.actions, &options.attributes, arguments.data(), environ) !=
      0)
    return false;
  std::thread(Reap, child).detach();
  return true;
}

std::string OwnPath() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  path.resize(length > 0 && length < PATH_MAX ? length : 0);
  return path;
}

}  // namespace lirra::Process
