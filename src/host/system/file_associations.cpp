#include "host/system/file_associations.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "desktop_files.h"
#include "foundation/text/c_str.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "platform/process.h"

namespace lirra::FileAssociations {
namespace {

constexpr std::string_view kEntryName = "lirra-player";
constexpr std::string_view kEntryEnd = ".desktop";

// The escapes of a value of a desktop file.
std::string EscapeValue(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\\': escaped += R"(\\)"; break;
      case '\n': escaped += R"(\n)"; break;
      case '\r': escaped += R"(\r)"; break;
      case '\t': escaped += R"(\t)"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string UnescapeValue(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    switch (const char c = text[++i]) {
      case 'n': plain += '\n'; break;
      case 'r': plain += '\r'; break;
      case 't': plain += '\t'; break;
      case 's': plain += ' '; break;
      default: plain += c;
    }
  }
  return plain;
}

// A command is unescaped twice: as a value of the file, and then as a quoted argument.
std::string QuoteForEntry(std::string_view path) {
  std::string quoted = "\"";
  for (const char c : path) {
    switch (c) {
      case '"':
      case '`':
      case '$':
      case '\\': quoted += {'\\', c}; break;
      case '%': quoted += "%%"; break;
      default: quoted += c;
    }
  }
  return EscapeValue(quoted + '"');
}

// The program that a command starts, when it names it by a quoted path.
std::optional<std::string> QuotedProgram(std::string_view command) {
  if (!command.starts_with('"')) return std::nullopt;
  std::string program;
  for (size_t i = 1; i < command.size(); ++i) {
    const char c = command[i];
    if (c == '"') return program;
    if ((c == '\\' || c == '%') && i + 1 < command.size()) ++i;
    program += command[i];
  }
  return std::nullopt;
}

std::optional<std::string> ValueOf(std::string_view entry, std::string_view key) {
  const std::string start = "\n" + std::string(key) + "=";
  const size_t at = entry.find(start);
  if (at == entry.npos) return std::nullopt;
  const size_t value = at + start.size();
  return UnescapeValue(entry.substr(value, entry.find('\n', value) - value));
}

// The program that an entry of ours was written for; none for one that names it by its name alone.
std::optional<std::string> ProgramOfEntry(std::string_view entry) {
  if (const auto program = ValueOf(entry, "TryExec")) return program;
  if (const auto command = ValueOf(entry, "Exec")) return QuotedProgram(*command);
  return std::nullopt;
}

uint64_t HashOf(std::string_view text) {
  uint64_t hash = 0xCBF29CE484222325;
  for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3;
  return hash;
}

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, path.rfind('/'))); }

// An installation lays its entry down in the data folder beside the folder of programs.
bool IsInstalled(std::string_view programPath) {
  const std::string programs = FolderOf(programPath);
  if (!programs.ends_with("/bin")) return false;
  return PlatformFile::IsRegularFile(FolderOf(programs) + "/share/applications/" + std::string(kEntryName) +
                                     std::string(kEntryEnd));
}

// A program that runs where it was built gets an entry of its own, which says so and goes with it.
std::string EntryNameFor(std::string_view programPath, bool installed) {
  if (installed) return std::string(kEntryName).append(kEntryEnd);
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string name = std::string(kEntryName) + '-';
  for (uint64_t hash = HashOf(programPath), i = 0; i < 16; ++i, hash >>= 4) name += kDigits[hash & 0xF];
  return name.append(kEntryEnd);
}

std::string DesktopEntryFor(std::string_view programPath, bool installed) {
  const auto replaceValue = [](std::string& entry, std::string_view key, auto&& replace) {
    const std::string start = "\n" + std::string(key) + "=";
    const size_t value = entry.find(start) + start.size();
    replace(value, entry.find('\n', value) - value);
  };
  std::string entry(DesktopFiles::kEntry);
  replaceValue(entry, "Exec", [&](size_t value, size_t) {
    entry.replace(value, entry.find(' ', value) - value, QuoteForEntry(programPath));
  });
  if (!installed) {
    replaceValue(entry, "Name", [&](size_t value, size_t length) {
      entry.insert(value + length, " (" + EscapeValue(FolderOf(programPath)) + ")");
    });
    replaceValue(entry, "Exec", [&](size_t value, size_t) {
      entry.insert(value - std::string_view("Exec=").size(), "TryExec=" + EscapeValue(programPath) + "\n");
    });
  }
  return entry;
}

bool WriteDesktopFile(const std::string& path, std::string_view text) {
  return PlatformFile::CreateDirectoryPath(FolderOf(path)) &&
         PlatformFile::ReplaceContents(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

bool WriteUnlessThere(const std::string& path, std::string_view text) {
  return PlatformFile::SizeOf(path).value_or(0) == 0 && WriteDesktopFile(path, text);
}

bool WriteIfChanged(const std::string& path, std::string_view text) {
  return PlatformFile::ReadAll(path, text.size()) != text && WriteDesktopFile(path, text);
}

// Entries that players wrote for themselves, whose programs have gone since.
bool RemoveStaleEntries(const std::string& folder) {
  constexpr size_t kMaxEntrySize = 1 << 16;
  bool removed = false;
  for (const PlatformDir::Entry& file : PlatformDir::List(folder, std::string(kEntryName) + "*.desktop")) {
    if (file.name != std::string(kEntryName).append(kEntryEnd) && !file.name.starts_with("lirra-player-"))
      continue;
    const std::string path = JoinPath(folder, file.name);
    const std::optional<std::string> entry = PlatformFile::ReadAll(path, kMaxEntrySize);
    const std::optional<std::string> program = entry ? ProgramOfEntry("\n" + *entry) : std::nullopt;
    if (program && program->starts_with('/') && !PlatformFile::Exists(*program))
      removed |= PlatformFile::Delete(path);
  }
  return removed;
}

}  // namespace

void Register(std::string_view programPath) {
  const std::string data = PlatformPaths::Current().appData;
  if (data.empty() || programPath.empty()) return;
  WriteUnlessThere(data + "/icons/hicolor/scalable/apps/lirra-player.svg", DesktopFiles::kIcon);
  if (WriteUnlessThere(data + "/mime/packages/lirra-player.xml", DesktopFiles::kMimeTypes)) {
    Process::SpawnDetached({"update-mime-database", data + "/mime"});
  }
  const std::string applications = data + "/applications";
  const bool installed = IsInstalled(programPath);
  bool changed = RemoveStaleEntries(applications);
  changed |= WriteIfChanged(JoinPath(applications, EntryNameFor(programPath, installed)),
                            DesktopEntryFor(programPath, installed));
  if (changed) Process::SpawnDetached({"update-desktop-database", "--quiet", applications});
}

}  // namespace lirra::FileAssociations
