#include "host/system/file_associations.h"

#include <span>
#include <string>

#include "desktop_files.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "platform/process.h"

namespace lirra::FileAssociations {
namespace {

// An entry's command is unescaped twice: as a value of the file, and then as a quoted argument.
std::string QuoteForEntry(std::string_view path) {
  std::string quoted = "\"";
  for (const char c : path) {
    switch (c) {
      case '\\': quoted += R"(\\\\)"; break;
      case '"':
      case '`':
      case '$': quoted += {'\\', '\\', c}; break;
      case '%': quoted += "%%"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      default: quoted += c;
    }
  }
  return quoted + '"';
}

std::string DesktopEntryFor(std::string_view programPath) {
  constexpr std::string_view kKey = "\nExec=";
  std::string entry(DesktopFiles::kEntry);
  const size_t program = entry.find(kKey) + kKey.size();
  return entry.replace(program, entry.find(' ', program) - program, QuoteForEntry(programPath));
}

bool WriteDesktopFile(const std::string& path, std::string_view text) {
  return PlatformFile::CreateDirectoryPath(path.substr(0, path.rfind('/'))) &&
         PlatformFile::ReplaceContents(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

bool WriteUnlessThere(const std::string& path, std::string_view text) {
  return PlatformFile::SizeOf(path).value_or(0) == 0 && WriteDesktopFile(path, text);
}

bool WriteIfChanged(const std::string& path, std::string_view text) {
  return PlatformFile::ReadAll(path, text.size()) != text && WriteDesktopFile(path, text);
}

}  // namespace

void Register(std::string_view programPath) {
  const std::string data = PlatformPaths::Current().appData;
  if (data.empty() || programPath.empty()) return;
  WriteUnlessThere(data + "/icons/hicolor/scalable/apps/lirra-player.svg", DesktopFiles::kIcon);
  if (WriteUnlessThere(data + "/mime/packages/lirra-player.xml", DesktopFiles::kMimeTypes)) {
    Process::SpawnDetached({"update-mime-database", data + "/mime"});
  }
  if (WriteIfChanged(data + "/applications/lirra-player.desktop", DesktopEntryFor(programPath))) {
    Process::SpawnDetached({"update-desktop-database", "--quiet", data + "/applications"});
  }
}

}  // namespace lirra::FileAssociations
