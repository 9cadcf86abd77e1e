#pragma once

#include <string_view>

namespace lirra {

enum class SandboxType { Remote, LocalWithFile, LocalWithNetwork, LocalTrusted };

// As System.security.sandboxType gives it.
constexpr std::string_view SandboxName(SandboxType sandbox) {
  constexpr std::string_view kNames[] = {"remote", "localWithFile", "localWithNetwork", "localTrusted"};
  return kNames[static_cast<int>(sandbox)];
}

}  // namespace lirra
