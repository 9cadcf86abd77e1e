#include "builtins/components/component_manager.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>

#include "builtins/components/package_signature.h"
#include "foundation/bytes/byte_reader.h"
#include "foundation/memory/buffer.h"
#include "foundation/text/c_str.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "platform/process.h"
#include "player/settings/player_config.h"

namespace lirra::ComponentManager {
namespace {

constexpr size_t kMaxNameLength = 31;
constexpr size_t kMaxProgramBytes = size_t{1} << 30;
constexpr std::string_view kPackageMarker = "LRPK";
constexpr size_t kPackageHeaderBytes = 8;
constexpr uint64_t kMaxExpansion = 10;
constexpr std::string_view kVersionMarker = "LirraComponentVersion=";

// Four numbers of 16 bits with dots between them.
std::optional<std::string> ParseVersion(std::string_view text) {
  std::string version;
  for (const std::string_view separator : {"", ".", ".", "."}) {
    if (!text.starts_with(separator)) return std::nullopt;
    text.remove_prefix(separator.size());
    uint16_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc()) return std::nullopt;
    text.remove_prefix(end - text.data());
    version.append(separator).append(std::to_string(number));
  }
  return version;
}

bool WriteProgram(const std::string& path, std::span<const uint8_t> program) {
  return PlatformFile::CreateDirectoryPath(path.substr(0, path.rfind('/'))) &&
         PlatformFile::ReplaceProgram(
             path, [program](PlatformFile& file) { return file.Write(program) == program.size(); });
}

}  // namespace

bool IsValidName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength && std::all_of(name.begin(), name.end(), [](char c) {
    return CStr::IsAsciiLetter(c) || CStr::IsAsciiDigit(c);
  });
}

std::string ComponentPath(std::string_view name) {
  const PlatformPaths paths = PlatformPaths::Current();
  if (paths.appData.empty()) return {};
  const std::string lowerName = CStr::ToLowerAscii(name);
  return JoinPath(paths.PlayerDataFolder(), PlayerConfig::kDownloadHost) + "/bin/" + lowerName + "/" +
         lowerName;
}

bool IsInstalled(std::string_view name) { return PlatformFile::IsRegularFile(ComponentPath(name)); }

bool IsRunning(std::string_view name) {
  return PlatformFile::IsLocked(
      JoinPath(PlatformPaths::Current().runtime, "CorvantineComponentLock" + CStr::ToLowerAscii(name)));
}

std::optional<std::string> InstalledVersion(std::string_view name) {
  const std::string program = PlatformFile::ReadAll(ComponentPath(name), kMaxProgramBytes).value_or("");
  for (size_t at = program.find(kVersionMarker); at != program.npos; at = program.find(kVersionMarker, at)) {
    at += kVersionMarker.size();
    if (auto version = ParseVersion(std::string_view(program).substr(at))) return version;
  }
  return std::nullopt;
}

bool Launch(std::string_view name) {
  return IsInstalled(name) && Process::SpawnDetached({ComponentPath(name)});
}

InstallResult Install(std::string_view name, std::span<const uint8_t> package, const PlayerConfig& config) {
  const std::optional<std::vector<uint8_t>> content = VerifyPackage(package, config);
  if (!content || content->size() < kPackageHeaderBytes ||
      !std::equal(kPackageMarker.begin(), kPackageMarker.end(), content->begin())) {
    return InstallResult::NotAuthentic;
  }
  const uint32_t size = ByteReader(std::span(*content).subspan(kPackageMarker.size())).ReadU32();
  if (size >= kMaxExpansion * package.size()) return InstallResult::NotWritten;
  ByteBuffer program;
  if (size > kMaxProgramBytes || !program.AllocateUninitialized(size)) return InstallResult::OutOfMemory;

  const auto stream = std::span(*content).subspan(kPackageHeaderBytes);
  uLongf unpacked = size;
  const bool whole =
      uncompress(program.data(), &unpacked, stream.data(), stream.size()) == Z_OK && unpacked == size;
  return whole && WriteProgram(ComponentPath(name), program.Span()) ? InstallResult::Installed
                                                                    : InstallResult::NotWritten;
}

}  // namespace lirra::ComponentManager
