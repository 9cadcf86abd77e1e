#include "platform/platform_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

#include "platform/platform_paths.h"
#include "platform/random_bytes.h"

namespace lirra {
namespace {

// A path for a system call. One with a NUL in it would silently name another file, so it becomes the empty
// path, which every call refuses.
class SystemPath {
 public:
  explicit SystemPath(std::string_view path) : text_(path.find('\0') == path.npos ? path : "") {}
  operator const char*() const { return text_.c_str(); }

 private:
  std::string text_;
};

std::optional<struct statx> StatusOf(std::string_view path) {
  struct statx status;
  if (statx(AT_FDCWD, SystemPath(path), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
    return std::nullopt;
  return status;
}

double ToEpochMs(const statx_timestamp& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + time.tv_nsec / 1e6;
}

int OpenFlagsFor(FileMode mode) {
  switch (mode) {
    case FileMode::Read: return O_RDONLY;
    case FileMode::WriteThrough: return O_WRONLY | O_CREAT | O_TRUNC;
    case FileMode::ReadWrite:
    case FileMode::Temporary: return O_RDWR | O_CREAT | O_TRUNC;
    case FileMode::Update: return O_WRONLY | O_CREAT;
    case FileMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

// Repeats read or write until all is done, the file ends or it fails.
template <typename Byte, typename Call>
size_t TransferAll(int descriptor, std::span<Byte> bytes, Call call) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = call(descriptor, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      done += static_cast<size_t>(count);
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
  return done;
}

// With its closing '/'; empty for a bare name.
std::string_view FolderOf(std::string_view path) { return path.substr(0, path.rfind('/') + 1); }

// Creates an empty file that only the user can read.
std::optional<std::string> CreateUniqueFile(std::string_view folder, std::string_view prefix) {
  std::string path(SystemPath(JoinPath(folder, prefix) + "XXXXXX"));
  const int descriptor = mkostemp(path.data(), O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  close(descriptor);
  return path;
}

// The same with these permissions, less those that the umask takes away.
std::optional<std::string> CreateUniqueFile(std::string_view folder, std::string_view prefix, mode_t mode) {
  constexpr int kAttempts = 100;
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::array<uint8_t, 6> random{};
    if (!PlatformRandomBytes(random)) return std::nullopt;
    std::string path = JoinPath(folder, prefix);
    for (const uint8_t byte : random) path += {kDigits[byte >> 4], kDigits[byte & 0xF]};
    const int descriptor = open(SystemPath(path), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (descriptor >= 0) {
      close(descriptor);
      return path;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

constexpr std::string_view kScratchPrefix = ".lirra";
// A replacement takes moments; a scratch file that has not grown for this long belongs to nobody.
constexpr int64_t kLeftoverAgeSeconds = 10 * 60;

// Has `fill` write a new file in the folder of `path` and, only if all went well, renames that onto it.
template <typename Fill>
bool WriteBeside(std::string_view path, mode_t newMode, Fill fill) {
  const std::optional<std::string> scratch = CreateUniqueFile(FolderOf(path), kScratchPrefix, newMode);
  if (!scratch) return false;
  std::optional<PlatformFile> file = PlatformFile::Open(*scratch, FileMode::WriteThrough);
  if (const auto old = StatusOf(path)) chmod(scratch->c_str(), old->stx_mode & ACCESSPERMS);
  if (file && fill(*file) && file->Close() && rename(scratch->c_str(), SystemPath(path)) == 0) return true;
  PlatformFile::Delete(*scratch);
  return false;
}

bool CopyAll(PlatformFile& source, PlatformFile& target) {
  std::vector<uint8_t> buffer(1 << 16);
  while (const size_t count = source.Read(buffer)) {
    if (target.Write(std::span(buffer).first(count)) != count) return false;
  }
  return target.Size() == source.Size();
}

}  // namespace

PlatformFile::PlatformFile(int descriptor, FileMode mode, std::string path)
    : descriptor_(descriptor), mode_(mode), path_(std::move(path)) {}

PlatformFile::PlatformFile(PlatformFile&& other) noexcept
    : PlatformFile(std::exchange(other.descriptor_, -1), other.mode_, std::move(other.path_)) {}

PlatformFile& PlatformFile::operator=(PlatformFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
  descriptor_ = std::exchange(other.descriptor_, -1);
  mode_ = other.mode_;
  path_ = std::move(other.path_);
  return *this;
}

PlatformFile::~PlatformFile() { Close(); }

std::optional<PlatformFile> PlatformFile::Open(std::string_view path, FileMode mode) {
  if (mode != FileMode::Read) FailWritesPastSizeLimit();
  // Opening a pipe that has no peer would block the player, so opening itself never waits.
  const int flags = OpenFlagsFor(mode);
  const int descriptor = open(SystemPath(path), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (descriptor < 0) return std::nullopt;
  PlatformFile file(descriptor, mode, std::string(path));
  struct stat status;
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  if (!S_ISREG(status.st_mode)) fcntl(descriptor, F_SETFL, flags);
  return file;
}

size_t PlatformFile::Read(std::span<uint8_t> buffer) { return TransferAll(descriptor_, buffer, read); }

size_t PlatformFile::Write(std::span<const uint8_t> bytes) { return TransferAll(descriptor_, bytes, write); }

size_t PlatformFile::Write(std::string_view text) { return TransferAll(descriptor_, std::span(text), write); }

std::optional<int64_t> PlatformFile::Seek(int64_t distance, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Start ? SEEK_SET : origin == SeekOrigin::End ? SEEK_END : SEEK_CUR;
  const off_t position = lseek(descriptor_, distance, whence);
  if (position < 0) return std::nullopt;
  return position;
}

int64_t PlatformFile::Tell() const { return lseek(descriptor_, 0, SEEK_CUR); }

int64_t PlatformFile::Size() const {
  struct stat status;
  return fstat(descriptor_, &status) == 0 ? status.st_size : 0;
}

bool PlatformFile::Close() {
  if (descriptor_ < 0) return false;
  // EINVAL comes from things that have no disk behind them.
  const bool synced = mode_ != FileMode::WriteThrough || fsync(descriptor_) == 0 || errno == EINVAL;
  if (mode_ == FileMode::Temporary) Delete(path_);
  return close(std::exchange(descriptor_, -1)) == 0 && synced;
}

std::optional<std::string> PlatformFile::ReadAll(std::string_view path, size_t maxBytes) {
  if (!IsRegularFile(path)) return std::nullopt;
  std::optional<PlatformFile> file = Open(path, FileMode::Read);
  if (!file) return std::nullopt;
  const auto size = static_cast<size_t>(file->Size());
  if (size > maxBytes) return std::nullopt;
  std::string contents(size, '\0');
  if (TransferAll(file->descriptor_, std::span(contents), read) != size) return std::nullopt;
  return contents;
}

bool PlatformFile::ReplaceContents(std::string_view path, std::span<const uint8_t> bytes, Readers readers) {
  constexpr mode_t kSharedMode = 0666;
  constexpr mode_t kPrivateMode = 0600;
  return WriteBeside(path, readers == Readers::UserOnly ? kPrivateMode : kSharedMode,
                     [bytes](PlatformFile& file) { return file.Write(bytes) == bytes.size(); });
}

bool PlatformFile::ReplaceProgram(std::string_view path, const std::function<bool(PlatformFile&)>& fill) {
  constexpr mode_t kProgramMode = 0777;
  return WriteBeside(path, kProgramMode, [&fill](PlatformFile& file) {
    struct stat status;
    return fill(file) && fstat(file.descriptor_, &status) == 0 &&
           fchmod(file.descriptor_, (status.st_mode & ACCESSPERMS) | (status.st_mode & 0444) >> 2) == 0;
  });
}

bool PlatformFile::IsLocked(std::string_view path) {
  const std::optional<PlatformFile> file = Open(path, FileMode::Read);
  return file && flock(file->descriptor_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Names of twelve hexadecimal digits, and of six letters and digits from older versions, which had the
// system choose them. The files that anything else keeps have a dot in their names after the prefix.
bool PlatformFile::IsScratchName(std::string_view name) {
  if (!name.starts_with(kScratchPrefix)) return false;
  const std::string_view rest = name.substr(kScratchPrefix.size());
  return (rest.size() == 12 || rest.size() == 6) && std::all_of(rest.begin(), rest.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c));
         });
}

void PlatformFile::RemoveLeftoverScratch(std::string_view folder) {
  const time_t now = std::time(nullptr);
  for (const PlatformDir::Entry& entry : PlatformDir::List(folder, std::string(kScratchPrefix) + "*")) {
    const std::string path = JoinPath(folder, entry.name);
    const auto status = StatusOf(path);
    if (entry.isFolder || !IsScratchName(entry.name) || !status || IsLink(path)) continue;
    if (now - status->stx_mtime.tv_sec > kLeftoverAgeSeconds) Delete(path);
  }
}

void PlatformFile::FailWritesPastSizeLimit() {
  [[maybe_unused]] static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
}

bool PlatformFile::Exists(std::string_view path) { return StatusOf(path).has_value(); }

bool PlatformFile::IsDirectory(std::string_view path) {
  const auto status = StatusOf(path);
  return status && S_ISDIR(status->stx_mode);
}

bool PlatformFile::IsLink(std::string_view path) {
  struct stat status;
  return lstat(SystemPath(path), &status) == 0 && S_ISLNK(status.st_mode);
}

bool PlatformFile::IsRegularFile(std::string_view path) {
  const auto status = StatusOf(path);
  return status && S_ISREG(status->stx_mode);
}

std::optional<int64_t> PlatformFile::SizeOf(std::string_view path) {
  const auto status = StatusOf(path);
  if (!status) return std::nullopt;
  return static_cast<int64_t>(status->stx_size);
}

std::optional<double> PlatformFile::ModifiedTimeMs(std::string_view path) {
  const auto status = StatusOf(path);
  if (!status) return std::nullopt;
  return ToEpochMs(status->stx_mtime);
}

std::optional<double> PlatformFile::CreationTimeMs(std::string_view path) {
  const auto status = StatusOf(path);
  if (!status) return std::nullopt;
  return ToEpochMs((status->stx_mask & STATX_BTIME) ? status->stx_btime : status->stx_mtime);
}

bool PlatformFile::Delete(std::string_view path) { return unlink(SystemPath(path)) == 0; }

bool PlatformFile::Move(std::string_view from, std::string_view to) {
  if (renameat2(AT_FDCWD, SystemPath(from), AT_FDCWD, SystemPath(to), RENAME_NOREPLACE) == 0) return true;
  // Some file systems cannot refuse to replace, and none renames onto another.
  return (errno == EINVAL || errno == EXDEV) && !Exists(to) && Replace(from, to);
}

bool PlatformFile::Replace(std::string_view from, std::string_view to) {
  if (rename(SystemPath(from), SystemPath(to)) == 0) return true;
  if (errno != EXDEV) return false;
  std::optional<PlatformFile> source = Open(from, FileMode::Read);
  const auto status = StatusOf(from);
  const mode_t mode = status ? status->stx_mode & ACCESSPERMS : 0600;
  return source && WriteBeside(to, mode, [&](PlatformFile& target) { return CopyAll(*source, target); }) &&
         Delete(from);
}

bool PlatformFile::CreateDirectory(std::string_view path) {
  return mkdir(SystemPath(path), S_IRWXU) == 0 || IsDirectory(path);
}

bool PlatformFile::CreateDirectoryPath(std::string_view path) {
  if (Exists(path)) return IsDirectory(path);
  for (size_t slash = path.find('/', 1); slash != path.npos; slash = path.find('/', slash + 1)) {
    if (!CreateDirectory(path.substr(0, slash))) return false;
  }
  return CreateDirectory(path);
}

bool PlatformFile::RemoveDirectory(std::string_view path) { return rmdir(SystemPath(path)) == 0; }

std::optional<std::string> PlatformFile::TempName() {
  const std::string folder = PlatformPaths::Current().temp;
  if (!CreateDirectoryPath(folder)) return std::nullopt;
  return CreateUniqueFile(folder, "lirra");
}

std::vector<PlatformDir::Entry> PlatformDir::List(std::string_view folder, std::string_view pattern) {
  std::vector<Entry> entries;
  const auto closeListing = [](DIR* open) { closedir(open); };
  const std::unique_ptr<DIR, decltype(closeListing)> listing(opendir(SystemPath(folder)), closeListing);
  if (!listing) return entries;
  const SystemPath wildcards(pattern);
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || fnmatch(wildcards, entry->d_name, FNM_CASEFOLD) != 0) continue;
    entries.push_back({std::string(name), PlatformFile::IsDirectory(JoinPath(folder, name))});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path.append(name);
}

std::string MangleVolumeColon(std::string_view text) {
  std::string mangled;
  for (const char c : text) {
    if (c == ':') {
      mangled += "_VOL";
    } else {
      mangled += c;
    }
  }
  return mangled;
}

}  // namespace lirra
