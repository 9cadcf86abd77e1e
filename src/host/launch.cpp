#include "host/launch.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "platform/platform_file.h"
#include "platform/process.h"

namespace lirra::Launch {
namespace {

struct SchemeHandler {
  std::string_view scheme;
  const char* program;
};

// For a file the desktop's opener would start whatever handles its type, so files go to the web browser.
constexpr SchemeHandler kSchemeHandlers[] = {
    {"http:", "xdg-open"}, {"https:", "xdg-open"},  {"ftp:", "xdg-open"},       {"mailto:", "xdg-open"},
    {"news:", "xdg-open"}, {"telnet:", "xdg-open"}, {"file:", "x-www-browser"},
};

// An opener may hand the URL on in a command line of its own, where these could end the argument.
std::string EscapeQuotesAndControls(std::string_view text) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string escaped;
  for (const unsigned char c : text) {
    if (c == '"' || c < ' ') {
      escaped += {'%', kDigits[c / 16], kDigits[c % 16]};
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

bool IsPlainName(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    return CStr::IsAsciiLetter(c) || CStr::IsAsciiDigit(c) || c == '.' || c == '_';
  });
}

}  // namespace

std::optional<std::vector<std::string>> BrowserCommand(std::string_view url, std::string_view query) {
  for (const SchemeHandler& handler : kSchemeHandlers) {
    const auto rest = CStr::StartsWithNoCase(url, handler.scheme);
    if (!rest) continue;
    std::string text = std::string(handler.scheme).append(*rest);
    if (!query.empty()) text.append(url.find('?') == url.npos ? "?" : "&").append(query);
    return std::vector<std::string>{handler.program, EscapeQuotesAndControls(text)};
  }
  return std::nullopt;
}

bool Browser(std::string_view url, std::string_view query) {
  const auto command = BrowserCommand(url, query);
  return command && Process::SpawnDetached(*command);
}

bool CompanionProgram(std::string_view name) {
  const std::string player = Process::OwnPath();
  if (player.empty() || !IsPlainName(name)) return false;
  const std::string folder = player.substr(0, player.rfind('/')) + "/pxcommand";
  const std::string program = JoinPath(folder, name);
  return PlatformFile::IsRegularFile(program) && Process::SpawnDetached({program}, folder);
}

}  // namespace lirra::Launch
