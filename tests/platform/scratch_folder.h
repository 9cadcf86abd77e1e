// A temporary folder that stands in for all the player's folders while it exists.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/platform_file.h"
#include "platform/platform_paths.h"

namespace lirra {

class ScratchFolder {
 public:
  ScratchFolder() : root_(std::filesystem::temp_directory_path() / "lirra-test-XXXXXX") {
    if (!mkdtemp(root_.data())) std::abort();
    PlatformPaths::SetCurrent(PlatformPaths::Under(root_));
  }
  ~ScratchFolder() {
    PlatformPaths::SetCurrent(outerPaths_);
    std::filesystem::remove_all(root_);
  }

  std::string Path(std::string_view name) const { return JoinPath(root_, name); }

  // Makes the folders on the way, too.
  std::string Write(std::string_view name, std::string_view contents) const {
    const std::filesystem::path path = Path(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  std::string Read(std::string_view name) const {
    return PlatformFile::ReadAll(Path(name), SIZE_MAX).value_or("(unreadable)");
  }

 private:
  const PlatformPaths outerPaths_ = PlatformPaths::Current();
  std::string root_;
};

}  // namespace lirra
