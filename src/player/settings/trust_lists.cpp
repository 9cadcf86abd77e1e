#include "player/settings/trust_lists.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "net/url/url.h"
#include "platform/platform_file.h"

namespace lirra {
namespace {

constexpr size_t kMaxTrustFileBytes = 4 << 20;

std::vector<std::string_view> NonEmptyLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    if (!line.empty()) lines.push_back(line);
    text.remove_prefix(std::max<size_t>(line.size(), 1));
  }
  return lines;
}

bool AsksForAuthorPrompt(std::string_view line) {
  // A '#' in the first column does not make this line a comment.
  if (line.starts_with('#')) line.remove_prefix(1);
  for (const std::string_view word : {"LocalSecurityPrompt", "=", "Author"}) {
    const std::optional<std::string_view> rest = CStr::StartsWithNoCase(line, word);
    if (!rest) return false;
    line = CStr::Trim(*rest);
  }
  return true;
}

void AddTrustedPaths(std::string_view text, std::vector<std::string>& list) {
  for (const std::string_view line : NonEmptyLines(text)) {
    if (line.starts_with('#')) continue;
    if (auto path = Url::CanonicalLocalPath(CStr::Trim(line))) list.push_back(std::move(*path));
  }
}

void AddTrustFile(std::string_view bytes, std::vector<std::string>& list) {
  const TextEncoding encoding = Text::DetectBom(bytes);
  AddTrustedPaths(Text::ToUtf8ByEncoding(Text::SkipBom(bytes), encoding), list);
  // Editors here write the file system's own bytes without a mark, so such a file is read both ways.
  if (encoding == TextEncoding::SystemCodePage && !Text::IsAscii(bytes)) AddTrustedPaths(bytes, list);
}

bool ListCovers(const std::vector<std::string>& list, std::string_view path) {
  return std::any_of(list.begin(), list.end(), [path](const std::string& entry) {
    return path.starts_with(entry) && (path.size() == entry.size() || path[entry.size()] == '/');
  });
}

}  // namespace

TrustLists::TrustLists(std::string_view machineFolder, std::string_view userFolder) {
  ReadFolder(machineFolder, machine_);
  ReadFolder(userFolder, user_);
}

void TrustLists::ReadFolder(std::string_view folder, std::vector<std::string>& list) {
  if (folder.empty()) return;
  if (const auto text = PlatformFile::ReadAll(JoinPath(folder, "LirraAuthor.cfg"), kMaxTrustFileBytes)) {
    const std::vector<std::string_view> lines = NonEmptyLines(*text);
    authorPrompt_ = std::any_of(lines.begin(), lines.end(), AsksForAuthorPrompt);
  }
  const std::string trustFolder = JoinPath(folder, "LirraPlayerTrust");
  for (const PlatformDir::Entry& entry : PlatformDir::List(trustFolder)) {
    if (const auto bytes = PlatformFile::ReadAll(JoinPath(trustFolder, entry.name), kMaxTrustFileBytes)) {
      AddTrustFile(*bytes, list);
    }
  }
}

bool TrustLists::IsTrusted(std::string_view path, bool includeUserList) const {
  const std::optional<std::string> canonical = Url::CanonicalLocalPath(path);
  if (!canonical || canonical->find('\0') != std::string::npos) return false;
  return ListCovers(machine_, *canonical) || (includeUserList && ListCovers(user_, *canonical));
}

}  // namespace lirra
