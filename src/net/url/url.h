// Every location that the player touches travels as text and is parsed into a Url. The parser rejects
// nothing: the sandbox decides what may be done with the result. What keeps that decision honest is that
// the host it compares is exactly the host that a transport connects to, and that only a text for which
// IsLocalFile holds is ever opened as a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lirra {

enum class UrlKind {
  Http,
  Ftp,
  File,  // Also every scheme that is not listed here, unless the base had another kind.
  Rtmp,
  UncHost,  // A file path that begins with two slashes and a public host name.
};

class Url {
 public:
  static constexpr int kNoPort = -1;

  Url() = default;
  // Parses the text as it stands.
  explicit Url(std::string_view text) { SetRelative(text, nullptr); }
  Url(std::string_view text, const Url& base) { SetRelative(text, &base); }

  std::string text;
  std::string host;  // For Ftp with the user information and its '@'.
  std::string ftpHost;
  std::string userInfo;
  std::string path;  // With the query; for a file the decoded native path; for other schemes the whole text.
  int port = 80;     // The named one, else the scheme's own; kNoPort for an Rtmp that names none.
  UrlKind kind = UrlKind::File;
  bool converted = false;

  void Clear() { *this = Url(); }
  void SetRelative(std::string_view reference, const Url* base);
  // For a location that the user gives: a URL, or a path from the working folder.
  void SetFromText(std::string_view location);

  // False for pseudo-URLs such as "mailto:x", which name neither a file nor a host.
  bool HasLocation() const;
  bool IsLocalFile() const { return kind == UrlKind::File && HasLocation(); }
  bool IsSecure() const { return IsSecure(text); }
  const std::string& DisplayHost() const { return kind == UrlKind::Ftp ? ftpHost : host; }
  // "local" for a file, else the host as the sandbox compares it.
  std::string DomainText(bool exact) const;
  // The text as it may be logged or sent on.
  std::string TextWithoutUserInfo() const;
  // The name to open for content of this version; empty when the URL names no file.
  std::string SystemFileName(int version) const;

  void ConvertToUtf8(bool mark);
  void ConvertToAnsi(bool mark);

  static std::string ResolveText(std::string_view base, std::string_view reference, bool hierarchical);
  static std::string Normalise(std::string_view location);
  // The decoded path without "." and ".." segments and without a closing slash.
  static std::optional<std::string> CanonicalLocalPath(std::string_view text);
  // Whether ".." climbs out of the first segment or, when strict, stands anywhere before the query.
  static bool EscapesRoot(std::string_view text, bool strict);
  static std::optional<std::string> CollapseDotSegments(std::string_view text);
  static std::string DecodeDotSlash(std::string_view text);
  static std::string DirectoryPart(std::string_view text);
  // With its ':'; "http:" for a text that has none.
  static std::string SchemeOf(std::string_view text);
  static bool IsSecure(std::string_view text);
  static bool IsScriptUrl(std::string_view text);
  static bool IsPrivateAddress(std::string_view text);

 private:
  void Parse();
  void ParseNetworkLocation(std::string_view afterScheme);
  void RecognizeUncHost();
};

namespace Path {
// The last segment, without a query.
std::string_view FileNameOf(std::string_view text);
}  // namespace Path

}  // namespace lirra
