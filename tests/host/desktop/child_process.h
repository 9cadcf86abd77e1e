// A program that a test runs. It ends with this object, or with the test if that crashes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace lirra {

class ChildProcess {
 public:
  // `environment` holds "NAME=value" texts, and is all that the child gets. Both its outputs go to one file.
  ChildProcess(const std::vector<std::string>& words, const std::vector<std::string>& environment, const std::string& outputPath);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Id() const { return id_; }
  // The exit code, or 128 and the signal, once the child has ended.
  std::optional<int> Poll();

 private:
  pid_t id_;
  std::optional<int> exitCode_;
};

}  // namespace lirra
