// Files by path. Paths are the file system's own bytes, with '/' between folders; a name that content before
// version 6 supplies is converted from the system code page first. A path that is empty or holds a NUL fails.
// Nothing here keeps state or reports to the user, so any thread may call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lirra {

enum class FileMode : uint8_t {
  Read,          // the file must exist
  WriteThrough,  // emptied or created; on the disk once closed
  ReadWrite,     // emptied or created
  Temporary,     // like ReadWrite, but deleted when closed
  Update,        // for writing; kept or created
  Append,        // like Update, and every write goes to the end
};

enum class SeekOrigin : uint8_t { Current, Start, End };

class PlatformFile {
 public:
  // Folders do not open.
  static std::optional<PlatformFile> Open(std::string_view path, FileMode mode);
  PlatformFile(PlatformFile&& other) noexcept;
  PlatformFile& operator=(PlatformFile&& other) noexcept;
  ~PlatformFile();

  // The count of bytes transferred, which is short only at the end of the file or on an error.
  size_t Read(std::span<uint8_t> buffer);
  size_t Write(std::span<const uint8_t> bytes);
  size_t Write(std::string_view text);
  // The new position.
  std::optional<int64_t> Seek(int64_t distance, SeekOrigin origin);
  int64_t Tell() const;
  int64_t Size() const;
  // False when what was written may not have been stored.
  bool Close();

  // The whole of a regular file of at most maxBytes.
  static std::optional<std::string> ReadAll(std::string_view path, size_t maxBytes);
  // Who may read a file that did not exist before; one that did keeps its permissions.
  enum class Readers : uint8_t { ByUmask, UserOnly };
  // Gives the file these contents, or leaves it as it was: even after a crash there is nothing in between.
  static bool ReplaceContents(std::string_view path, std::span<const uint8_t> bytes,
                              Readers readers = Readers::ByUmask);
  // The same for a file that can be run, even one that is running. `fill` tells whether it wrote everything.
  // Whoever may read it may run it.
  static bool ReplaceProgram(std::string_view path, const std::function<bool(PlatformFile&)>& fill);

  // Whether a name is that of the scratch file that a replacement writes beside its target and then renames
  // onto it. One that stays behind is all that is left of a process that died meanwhile.
  static bool IsScratchName(std::string_view name);
  // Deletes such leftovers from the folder: the scratch files that nobody has written to for some minutes.
  static void RemoveLeftoverScratch(std::string_view folder);
  // Makes a write past the process's file-size limit fail with an error, as a full disk does, instead of
  // ending the process. Whatever writes files calls it first; it acts once.
  static void FailWritesPastSizeLimit();

  static bool Exists(std::string_view path);
  static bool IsDirectory(std::string_view path);
  static bool IsLink(std::string_view path);
  static bool IsRegularFile(std::string_view path);
  // Whether some process holds an exclusive flock on it.
  static bool IsLocked(std::string_view path);
  static std::optional<int64_t> SizeOf(std::string_view path);
  // Milliseconds since 1970. Where the file system keeps no creation time, the modification time stands in.
  static std::optional<double> ModifiedTimeMs(std::string_view path);
  static std::optional<double> CreationTimeMs(std::string_view path);

  static bool Delete(std::string_view path);
  // Move fails when `to` exists; Replace puts `from` in its place in one step.
  static bool Move(std::string_view from, std::string_view to);
  static bool Replace(std::string_view from, std::string_view to);
  // New folders are private to the user. The result is whether the folder now exists.
  static bool CreateDirectory(std::string_view path);
  static bool CreateDirectoryPath(std::string_view path);
  static bool RemoveDirectory(std::string_view path);
  // Makes a new empty file in the temporary folder and returns its path.
  static std::optional<std::string> TempName();

 private:
  PlatformFile(int descriptor, FileMode mode, std::string path);

  int descriptor_;
  FileMode mode_;
  std::string path_;
};

namespace PlatformDir {

struct Entry {
  std::string name;
  bool isFolder = false;
};

// The folder's entries whose names match a pattern of '*' and '?' in any letter case, sorted by name and
// without "." and "..".
std::vector<Entry> List(std::string_view folder, std::string_view pattern = "*");

}  // namespace PlatformDir

// The folder and the name with one '/' between them.
[[nodiscard]] std::string JoinPath(std::string_view folder, std::string_view name);
// Writes every ':' as "_VOL", the form it has in the names of shared-object folders.
[[nodiscard]] std::string MangleVolumeColon(std::string_view text);

}  // namespace lirra
