#include "stream/shared_objects/shared_object_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

#include "foundation/bytes/byte_reader.h"
#include "foundation/numbers/num.h"
#include "foundation/text/c_str.h"
#include "net/security/security_context.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "platform/random_bytes.h"
#include "stream/shared_objects/shared_object_address.h"
#include "stream/shared_objects/shared_object_file.h"

namespace lirra {
namespace {

constexpr size_t kStoreNameLength = 8;
constexpr size_t kLongestComponent = 256;
constexpr size_t kShortestHashedPath = 260;
constexpr int64_t kSmallestFileCharge = 1024;

std::optional<std::string> FindOrMakeStoreFolder(const std::string& parent) {
  if (!PlatformFile::CreateDirectoryPath(parent)) return std::nullopt;
  for (const PlatformDir::Entry& entry : PlatformDir::List(parent)) {
    if (entry.isFolder && entry.name.size() == kStoreNameLength) return JoinPath(parent, entry.name);
  }
  constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::array<uint8_t, kStoreNameLength> random;
  if (!PlatformRandomBytes(random)) return std::nullopt;
  std::string folder = parent + '/';
  for (const uint8_t byte : random) folder += kAlphabet[byte % kAlphabet.size()];
  return PlatformFile::CreateDirectory(folder) ? std::optional(folder) : std::nullopt;
}

// Leaves only ASCII, and cuts long components into folders from their end. It builds the text backward.
std::string EscapePath(std::string_view path) {
  std::string escaped;
  size_t run = 0;
  const auto prepend = [&](char c) {
    if (c != '/' && run == kLongestComponent) {
      escaped += "/#";
      run = 2;
    }
    escaped += c;
    run = c == '/' ? 0 : run + 1;
  };
  for (size_t i = path.size(); i-- > 0;) {
    if (const auto byte = static_cast<uint8_t>(path[i]); byte > INT8_MAX) {
      for (const char c : {Num::HexDigitChar(byte), '#', Num::HexDigitChar(byte >> 4)}) prepend(c);
    } else {
      prepend(path[i]);
    }
  }
  return {escaped.rbegin(), escaped.rend()};
}

std::string HexWord(uint32_t word) {
  std::string digits;
  for (int shift = 28; shift >= 0; shift -= 4) digits += Num::HexDigitChar(static_cast<int>(word >> shift));
  return digits;
}

std::string HashedFolderName(std::string_view relativePath) {
  uint32_t x = 0, y = 0;
  for (const uint8_t byte : CStr::ToLowerAscii(relativePath)) {
    x = std::rotl(x, 5) + byte;
    y = std::rotl(y, 6) + byte;
  }
  return "##" + HexWord(x) + HexWord(y);
}

// The file that says it stands for the address, or else a name that is free.
std::string FindHashedFile(const std::string& root, const SharedObjectAddress& address) {
  const std::string folder =
      root + EscapePath('/' + address.site) + '/' + HashedFolderName(address.relativePath);
  const std::string extension(address.extension);
  uint32_t largest = 0;
  for (const PlatformDir::Entry& entry : PlatformDir::List(folder, '*' + extension)) {
    const std::string path = JoinPath(folder, entry.name);
    const std::string bytes = PlatformFile::ReadAll(path, SharedObjectFile::kMaxSize).value_or("");
    const std::optional<SharedObjectFile> file = SharedObjectFile::Parse(AsBytes(bytes));
    if (file && file->longPath == address.relativePath) return path;
    uint32_t number = 0;
    std::from_chars(entry.name.data(), entry.name.data() + entry.name.size(), number, 16);
    largest = std::max(largest, number);
  }
  return JoinPath(folder, HexWord(largest + 1) + extension);
}

std::vector<std::string> ListOf(const std::optional<std::string>& site) {
  return site ? std::vector{*site} : std::vector<std::string>();
}

}  // namespace

std::optional<SharedObjectStore> SharedObjectStore::Open(const Url& settingsUrl) {
  SharedObjectStore store;
  store.legacyRoot_ = PlatformPaths::Current().PlayerDataFolder();
  if (store.legacyRoot_.empty()) return std::nullopt;
  const std::optional<std::string> root =
      FindOrMakeStoreFolder(JoinPath(store.legacyRoot_, "#SharedObjects"));
  if (!root) return std::nullopt;
  store.root_ = *root;

  const std::string settingsSite = '/' + CStr::ToLowerAscii(settingsUrl.DomainText(true));
  for (const std::string& base : {store.root_, store.legacyRoot_}) {
    store.protectedFolders_.push_back(base + settingsSite +
                                      settingsUrl.path.substr(0, settingsUrl.path.rfind('/')));
    store.protectedFolders_.push_back(base + settingsSite + "/pub/torvane");
  }
  return store;
}

std::vector<std::string> SharedObjectStore::SitesOf(SecurityContext& movie) {
  return movie.url.kind == UrlKind::File ? SitesOf("file:///") : ListOf(SharedObjectAddress::SiteOf(movie));
}

std::vector<std::string> SharedObjectStore::SitesOf(std::string_view url) {
  const std::string local(SharedObjectAddress::kLocalSite), networked(SharedObjectAddress::kLocalNetworkSite);
  if (url == "file:///") return {local, networked};
  if (url == "file:///localWithNet") return {networked};
  const Url parsed(url);
  if (parsed.IsLocalFile()) return {local};
  return ListOf(parsed.HasLocation() ? SharedObjectAddress::SiteOfDomain(parsed.DomainText(true))
                                     : std::nullopt);
}

SharedObjectPaths SharedObjectStore::ObjectPaths(const SharedObjectAddress& address) const {
  const std::string escaped = EscapePath(address.relativePath);
  SharedObjectPaths paths;
  paths.file = root_ + escaped;
  paths.legacyFile = legacyRoot_ + escaped;
  paths.hashed = paths.file.size() >= kShortestHashedPath;
  if (paths.hashed) paths.file = FindHashedFile(root_, address);
  if (paths.legacyFile.size() >= kShortestHashedPath && !PlatformFile::Exists(paths.legacyFile))
    paths.legacyFile = FindHashedFile(legacyRoot_, address);

  if (PlatformFile::IsRegularFile(paths.file)) {
    paths.existingFile = paths.file;
  } else if (PlatformFile::IsRegularFile(paths.legacyFile)) {
    paths.existingFile = paths.legacyFile;
  } else if (PlatformFile::IsRegularFile(legacyRoot_ + address.relativePath)) {
    paths.oldLayoutFile = legacyRoot_ + address.relativePath;
  }
  return paths;
}

int64_t SharedObjectStore::DiskUsage(std::string_view site, std::string_view excludedFile) const {
  return FolderUsage(JoinPath(root_, EscapePath(site)), excludedFile);
}

void SharedObjectStore::DeleteSite(std::string_view site) const {
  for (const std::string& base : {root_, legacyRoot_}) DeleteFolder(JoinPath(base, EscapePath(site)));
}

bool SharedObjectStore::MayEnter(std::string_view folder) const {
  return !PlatformFile::IsLink(folder) &&
         std::find(protectedFolders_.begin(), protectedFolders_.end(), folder) == protectedFolders_.end();
}

// The longest path that the system accepts bounds the depth of these two. A write that was cut short by the
// end of its process is not the site's data, and does not count.
int64_t SharedObjectStore::FolderUsage(const std::string& folder, std::string_view excludedFile) const {
  if (!MayEnter(folder)) return 0;
  int64_t usage = 0;
  for (const PlatformDir::Entry& entry : PlatformDir::List(folder)) {
    const std::string path = JoinPath(folder, entry.name);
    if (entry.isFolder) {
      usage += FolderUsage(path, excludedFile);
    } else if (path != excludedFile && !PlatformFile::IsScratchName(entry.name) &&
               !PlatformFile::IsLink(path)) {
      usage += std::max(PlatformFile::SizeOf(path).value_or(0), kSmallestFileCharge);
    }
  }
  return usage;
}

void SharedObjectStore::DeleteFolder(const std::string& folder) const {
  if (!MayEnter(folder)) return;
  for (const PlatformDir::Entry& entry : PlatformDir::List(folder)) {
    const std::string path = JoinPath(folder, entry.name);
    entry.isFolder && !PlatformFile::IsLink(path) ? DeleteFolder(path) : void(PlatformFile::Delete(path));
  }
  PlatformFile::RemoveDirectory(folder);
}

}  // namespace lirra
