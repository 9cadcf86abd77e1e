#include "builtins/data/request_headers.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/text/c_str.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra::RequestHeaders {
namespace {

constexpr std::string_view kRefusedNames[] = {"Accept-Ranges", "Age", "Allow", "Allowed", "Connection", "Content-Length", "Content-Location", "Content-Range", "ETag", "Host", "Last-Modified", "Location", "Max-Forwards", "Proxy-Authenticate", "Proxy-Authorization", "Public", "Range", "Retry-After", "Server", "TE", "Trailer", "Transfer-Encoding", "Upgrade", "URI", "Vary", "Via", "Warning", "WWW-Authenticate"};

struct Header {
  std::string name;
  std::string value;
};

bool IsTokenCharacter(char c) {
  constexpr std::string_view kPunctuation = "!#$%&'*+-.^_`|~";
  return CStr::IsAsciiLetter(c) || CStr::IsAsciiDigit(c) || kPunctuation.find(c) != kPunctuation.npos;
}

bool IsAllowedName(std::string_view name) {
  const auto isThis = [name](std::string_view refused) { return CStr::EqualsNoCase(name, refused); };
  return !name.empty() && std::all_of(name.begin(), name.end(), IsTokenCharacter) &&
         std::none_of(std::begin(kRefusedNames), std::end(kRefusedNames), isThis);
}

bool IsAllowedValue(std::string_view value) {
  return !value.empty() && value.find_first_of(std::string_view("\r\n\0", 3)) == value.npos;
}

// Names and values stand in turn. A name that comes again keeps its place and takes the later value.
std::vector<Header> ReadPairs(const ScriptObject& list) {
  std::vector<Header> headers;
  std::unordered_map<std::string, size_t> places;
  const int32_t length = list.GetLength();
  for (int32_t i = 0; i + 1 < length && list.GetPlayer().ContinueNativeLoop(); i += 2) {
    Header header{list.GetIndexed(i).ToCString(), list.GetIndexed(i + 1).ToCString()};
    if (!IsAllowedName(header.name) || !IsAllowedValue(header.value)) continue;
    const auto [place, isNew] = places.try_emplace(CStr::ToLowerAscii(header.name), headers.size());
    if (isNew) headers.push_back({header.name, {}});
    headers[place->second].value = std::move(header.value);
  }
  return headers;
}

}  // namespace

std::string BlockFor(ScriptObject& sender) {
  const ScriptValue member = sender.Get("contentType");
  std::string contentType = member.IsUndefined() ? "" : sender.GetPlayer().ValueToText(member);
  if (!IsAllowedValue(contentType)) contentType = kFormContentType;

  std::string lines;
  const ScriptObject* list = sender.Get("_customHeaders").ObjectOrNull();
  const std::vector<Header> headers = list ? ReadPairs(*list) : std::vector<Header>();
  for (auto header = headers.rbegin(); header != headers.rend(); ++header) {
    if (CStr::EqualsNoCase(header->name, "Content-type")) {
      contentType = header->value;
    } else {
      lines += "\r\n" + header->name + ": " + header->value;
    }
  }
  return contentType + lines;
}

}  // namespace lirra::RequestHeaders
