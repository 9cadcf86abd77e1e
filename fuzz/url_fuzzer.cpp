// The input is a base and a reference, on two lines.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/url/url.h"
#include "net/url/url_scheme_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = input.find('\n');
  const Url url(input.substr(lineEnd + 1), Url(input.substr(0, lineEnd)));

  Url::CanonicalLocalPath(url.text);
  Url::CollapseDotSegments(url.text);
  Url::EscapesRoot(url.text, false);
  Url::DirectoryPart(url.text);
  url.SystemFileName(5);
  url.TextWithoutUserInfo();

  // The sandbox must judge the host that a transport would connect to.
  if (UrlSchemeList::IsNetworkUrl(url.text)) {
    const std::string judged = url.DomainText(true);
    if (url.DisplayHost() != judged && url.DisplayHost() != judged + '.') std::abort();
  }
  return 0;
}
