#include "net/url/url.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "foundation/text/c_str.h"
#include "foundation/text/str_buf.h"
#include "foundation/text/text_encoding.h"
#include "net/url/authority.h"
#include "net/url/percent_escape.h"
#include "net/url/url_scheme_list.h"

namespace lirra {
namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr std::string_view kSeparators = "/\\";

struct NetworkScheme {
  std::string_view prefix;
  UrlKind kind;
  int port;
};

constexpr NetworkScheme kNetworkSchemes[] = {
    {"http://", UrlKind::Http, 80},
    {"https://", UrlKind::Http, 443},
    {"ftp://", UrlKind::Ftp, 21},
    {"rtmp://", UrlKind::Rtmp, Url::kNoPort},
    {"rtmpt://", UrlKind::Rtmp, Url::kNoPort},
    {"rtmps://", UrlKind::Rtmp, Url::kNoPort},
};

// What the user may type that is a URL already.
constexpr std::string_view kTypedSchemes[] = {
    "http://", "https://",       "ftp://", "file://",  "mk:@MSITStore:", "Ms-its:",    "mhtml:",
    "wmhtml:", "vnd.ms.wmhtml:", "etc:",   "ms-help:", "hcp:",           "msencdata:",
};

bool HasScheme(std::string_view text) {
  const size_t first = text.find_first_of(":/?");
  return first != kNone && text[first] == ':';
}

bool BeginsWithDrive(std::string_view text) {
  return text.size() >= 2 && CStr::IsAsciiLetter(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool IsDecimal(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), CStr::IsAsciiDigit);
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t end; (end = text.find(separator)) != kNone; text.remove_prefix(end + 1)) {
    pieces.push_back(text.substr(0, end));
  }
  pieces.push_back(text);
  return pieces;
}

// The still escaped path of a file URL, without the host that may stand before it and without a query.
std::optional<std::string_view> FileUrlPath(std::string_view text) {
  auto path = CStr::StartsWithNoCase(text, "file:");
  if (!path) return std::nullopt;
  path = path->substr(0, path->find('?'));
  if (path->starts_with("//")) {
    path->remove_prefix(2);
    if (const size_t root = path->find('/'); root != kNone) path->remove_prefix(root);
  }
  return path;
}

enum class BadEscape { EndsText, Stays };

// Empty for a path with a NUL in it, which the system would cut short behind the sandbox's back.
std::string DecodePath(std::string_view escaped, BadEscape badEscape) {
  std::string path;
  while (!escaped.empty()) {
    const auto byte = LeadingEscape(escaped);
    if (!byte && escaped[0] == '%' && badEscape == BadEscape::EndsText) break;
    path += byte.value_or(escaped[0]);
    escaped.remove_prefix(byte ? kEscapeLength : 1);
  }
  return path.find('\0') == kNone ? path : std::string();
}

// A copy in which only the escapes of these characters are decoded.
std::string DecodeOnly(std::string_view text, std::string_view characters) {
  std::string decoded;
  while (!text.empty()) {
    const auto byte = LeadingEscape(text);
    const bool wanted = byte && characters.find(*byte) != kNone;
    decoded += wanted ? *byte : text[0];
    text.remove_prefix(wanted ? kEscapeLength : 1);
  }
  return decoded;
}

}  // namespace

void Url::SetRelative(std::string_view reference, const Url* base) {
  // Both arguments may be parts of this record.
  Url result;
  if (base) result.kind = base->kind;
  result.text = base ? ResolveText(base->text, reference, base->HasLocation()) : std::string(reference);
  result.Parse();
  *this = std::move(result);
}

void Url::SetFromText(std::string_view location) { SetRelative(Normalise(location), nullptr); }

void Url::Parse() {
  if (BeginsWithDrive(text)) text.insert(0, "file:///");

  for (const NetworkScheme& scheme : kNetworkSchemes) {
    if (const auto location = CStr::StartsWithNoCase(text, scheme.prefix)) {
      kind = scheme.kind;
      port = scheme.port;
      ParseNetworkLocation(*location);
      return;
    }
  }
  if (const auto escaped = FileUrlPath(text)) {
    kind = UrlKind::File;
    path = DecodePath(*escaped, BadEscape::EndsText);
  } else {
    path = text;
  }
  RecognizeUncHost();
}

void Url::ParseNetworkLocation(std::string_view afterScheme) {
  const Authority parts = Authority::Split(afterScheme);
  host = parts.host;
  userInfo = parts.userInfo.value_or("");
  if (parts.port) port = CStr::ToInt(*parts.port);
  path = parts.rest;
  if (!path.empty() && path[0] != '/') path.insert(0, "/");

  if (kind == UrlKind::Ftp) {
    ftpHost = host;
    if (parts.userInfo) host = userInfo + '@' + ftpHost;
  }
}

void Url::RecognizeUncHost() {
  const size_t start = path.find_first_not_of(kSeparators);
  if (start == kNone || start < 2) return;
  const size_t end = std::min(path.find_first_of(kSeparators, start), path.size());
  const std::string candidate = path.substr(start, end - start);
  if ((candidate.find('.') == kNone && !IsDecimal(candidate)) || IsPrivateAddress(candidate)) return;

  kind = UrlKind::UncHost;
  host = candidate;
  path.erase(0, end);
}

bool Url::HasLocation() const {
  if (kind != UrlKind::File) return !host.empty();
  // A bare path names a file just as a file URL does.
  return FileUrlPath(text) || (!text.empty() && !HasScheme(text));
}

std::string Url::DomainText(bool exact) const {
  return kind == UrlKind::File ? "local" : UrlSchemeList::ReduceToHost(text, exact);
}

std::string Url::TextWithoutUserInfo() const {
  if (userInfo.empty()) return text;
  const size_t start = text.find("//") + 2;
  const auto named = Authority::Split(std::string_view(text).substr(start)).userInfo;
  return std::string(text).erase(start, named ? named->size() + 1 : 0);
}

std::string Url::SystemFileName(int version) const {
  if (!IsLocalFile()) return {};
  // Escapes stand for the file system's own bytes; only what old content wrote out is in the code page.
  const bool inCodePage = version < Text::kFirstUtf8Version && !Text::IsAscii(text);
  return inCodePage ? Url(Text::CodePageToUtf8(text)).path : path;
}

void Url::ConvertToUtf8(bool mark) {
  for (std::string* part : {&text, &host, &path}) {
    if (part != &path || kind != UrlKind::File) *part = Text::CodePageToUtf8(*part);
  }
  converted |= mark;
}

void Url::ConvertToAnsi(bool mark) {
  for (std::string* part : {&text, &host, &path}) {
    if (part != &path || kind != UrlKind::File) *part = Text::Utf8ToSystemCodePage(*part);
  }
  converted |= mark;
}

std::string Url::ResolveText(std::string_view base, std::string_view reference, bool hierarchical) {
  if (reference.starts_with("\\\\") || HasScheme(reference)) return std::string(reference);

  std::string result(base.substr(0, base.find('?')));
  size_t pathStart = 0;
  if (const size_t slashes = result.find("//"); slashes != kNone) {
    if (result.find('/', slashes + 2) == kNone) result += '/';
    pathStart = result.find('/', slashes + 2) + 1;
  }
  const auto dropLastSegment = [&] { result.resize(std::max(result.rfind('/') + 1, pathStart)); };

  if (reference.starts_with('/')) {
    result.resize(pathStart);
    if (pathStart > 0) reference.remove_prefix(1);
  } else if (hierarchical) {
    dropLastSegment();
    for (; reference.starts_with("../"); reference.remove_prefix(3)) {
      if (result.size() == pathStart) continue;
      result.pop_back();
      dropLastSegment();
    }
  }
  if (!hierarchical && !result.empty() && !reference.empty() && !result.ends_with('/') &&
      !reference.ends_with('/')) {
    result += '/';
  }
  return result.append(reference);
}

std::string Url::Normalise(std::string_view location) {
  const auto beginsWith = [&](std::string_view scheme) { return CStr::StartsWithNoCase(location, scheme); };
  if (location.empty() || std::any_of(std::begin(kTypedSchemes), std::end(kTypedSchemes), beginsWith)) {
    return std::string(location);
  }

  // Loads refuse every "..", so a path with one is resolved here, where it comes from the user.
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(location, error);
  if (std::find(path.begin(), path.end(), "..") != path.end()) {
    path = std::filesystem::weakly_canonical(path.parent_path(), error) / path.filename();
  }

  // A path without ':' keeps its bytes, but for the two that parsing would take for an escape or a query.
  const bool isPlainPath = location.find(':') == kNone && !location.starts_with('\\');
  StrBuf url("file://");
  for (const char c : path.lexically_normal().string()) {
    const bool kept = isPlainPath ? c != '%' && c != '?'
                                  : c == '/' || c == '.' || CStr::IsAsciiLetter(c) || CStr::IsAsciiDigit(c);
    if (kept) {
      url.AppendChar(c);
    } else {
      url.AppendChar('%');
      url.AppendHexByte(c);
    }
  }
  return url.Take();
}

std::optional<std::string> Url::CanonicalLocalPath(std::string_view text) {
  const std::string decoded = DecodePath(FileUrlPath(text).value_or(text), BadEscape::Stays);
  if (decoded.empty()) return std::nullopt;
  std::string path = std::filesystem::path(decoded).lexically_normal();
  if (path.ends_with('/')) path.pop_back();
  return path;
}

bool Url::EscapesRoot(std::string_view text, bool strict) {
  std::string plain = DecodeOnly(strict ? text.substr(0, text.find('?')) : text, "./\\");
  std::replace(plain.begin(), plain.end(), '\\', '/');

  int64_t depth = 0;
  for (const std::string_view segment : SplitAt(plain, '/')) {
    if (segment == "..") {
      if (strict || --depth <= 0) return true;
    } else if (!segment.empty() && segment != ".") {
      ++depth;
    }
  }
  return false;
}

std::optional<std::string> Url::CollapseDotSegments(std::string_view text) {
  constexpr size_t kMaxSegments = 99;
  const size_t schemeEnd = text.find("://");
  if (schemeEnd == kNone) return std::nullopt;
  const auto segments = SplitAt(text.substr(schemeEnd + 3), '/');
  if (segments.size() > kMaxSegments) return std::nullopt;

  std::vector<std::string_view> kept;
  for (const std::string_view segment : segments) {
    const std::string plain = DecodeOnly(segment, ".");
    // A server does not count "." as a step down, so ".." must not be spent on one.
    if (plain == "." && !kept.empty()) continue;
    if (plain != "..") {
      kept.push_back(segment);
    } else if (kept.size() > 1) {
      kept.pop_back();
    } else {
      return std::nullopt;
    }
  }
  std::string collapsed(text.substr(0, schemeEnd + 2));
  for (const std::string_view segment : kept) collapsed.append("/").append(segment);
  return collapsed;
}

std::string Url::DecodeDotSlash(std::string_view text) { return DecodeOnly(text, "./"); }

std::string Url::DirectoryPart(std::string_view text) {
  const std::string decoded = DecodeDotSlash(text);
  const size_t schemeEnd = decoded.find("://");
  const size_t lastSlash = decoded.rfind('/');
  if (lastSlash == kNone || (schemeEnd != kNone && lastSlash == schemeEnd + 2)) return decoded + '/';
  return decoded.substr(0, lastSlash + 1);
}

std::string Url::SchemeOf(std::string_view text) {
  const auto end = std::find_if_not(text.begin(), text.end(),
                                    [](char c) { return CStr::IsAsciiLetter(c) || c == '+' || c == '-'; });
  return end != text.end() && *end == ':' ? std::string(text.begin(), end + 1) : "http:";
}

bool Url::IsSecure(std::string_view text) { return CStr::StartsWithNoCase(text, "https:").has_value(); }

bool Url::IsScriptUrl(std::string_view text) {
  const size_t colon = text.find(':');
  return colon != kNone && CStr::EndsWithNoCase(text.substr(0, colon), "script");
}

bool Url::IsPrivateAddress(std::string_view text) {
  std::vector<int> numbers;
  for (const std::string_view group : SplitAt(text, '.')) {
    if (!IsDecimal(group)) return false;
    int number = 0;
    for (const char digit : group) {
      number = number * 10 + (digit - '0');
      if (number > 255) return false;
    }
    numbers.push_back(number);
  }
  if (numbers.size() != 4) return false;
  return numbers[0] == 10 || (numbers[0] == 172 && numbers[1] >= 16 && numbers[1] <= 31) ||
         (numbers[0] == 192 && numbers[1] == 168);
}

std::string_view Path::FileNameOf(std::string_view text) {
  text.remove_prefix(text.find_last_of(kSeparators) + 1);
  return text.substr(0, text.find('?'));
}

}  // namespace lirra
