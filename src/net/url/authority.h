// The one reading of "user:password@host:port", shared by the parser and the sandbox's host comparison.
#pragma once

#include <optional>
#include <string_view>

namespace lirra {

struct Authority {
  // From the text after a scheme's "//".
  static Authority Split(std::string_view text);

  std::optional<std::string_view> userInfo;
  std::string_view host;
  std::optional<std::string_view> port;
  std::string_view rest;
};

}  // namespace lirra
