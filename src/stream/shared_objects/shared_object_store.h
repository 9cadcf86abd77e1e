// The folders in which shared objects are kept. Movies' objects lie below a folder with a random name, so
// that no movie can tell where its own bytes end up. The legacy root above it holds the files of the old
// layout, and the player's own. Counting and deleting never follow a link, and spare the player's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lirra {

class SecurityContext;
class Url;
struct SharedObjectAddress;

// Any of them is empty when there is no such file.
struct SharedObjectPaths {
  std::string file;
  std::string legacyFile;
  std::string existingFile;   // One of those two.
  std::string oldLayoutFile;  // Only without an existing one.
  bool hashed = false;        // The names do not tell the path, so the file has to.
};

class SharedObjectStore {
 public:
  // Makes the random folder if need be. Nothing when there is no place for it.
  static std::optional<SharedObjectStore> Open(const Url& settingsUrl);
  // The folders that count as the site of a movie, and of a URL. All local files are one site.
  static std::vector<std::string> SitesOf(SecurityContext& movie);
  static std::vector<std::string> SitesOf(std::string_view url);

  SharedObjectPaths ObjectPaths(const SharedObjectAddress& address) const;
  // In bytes, of which every file takes at least a kilobyte.
  int64_t DiskUsage(std::string_view site, std::string_view excludedFile = {}) const;
  void DeleteSite(std::string_view site) const;

 private:
  bool MayEnter(std::string_view folder) const;
  int64_t FolderUsage(const std::string& folder, std::string_view excludedFile) const;
  void DeleteFolder(const std::string& folder) const;

  std::string legacyRoot_;
  std::string root_;
  std::vector<std::string> protectedFolders_;
};

}  // namespace lirra
