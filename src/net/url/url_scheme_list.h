// The network schemes, whose hosts the sandbox compares. Content before version 7 compares them loosely:
// "www.example.org" and "media.example.org" are one site to it, unless `exact` is asked for.
#pragma once

#include <string>
#include <string_view>

namespace lirra::UrlSchemeList {

bool IsNetworkUrl(std::string_view text);
// A text that names no host comes back unchanged.
std::string ReduceToHost(std::string_view text, bool exact);
bool SameHost(std::string_view a, std::string_view b, bool exact);
// As SameHost, but false unless `a` names a host.
bool SameHostForNetwork(std::string_view a, std::string_view b, bool exact);

}  // namespace lirra::UrlSchemeList
