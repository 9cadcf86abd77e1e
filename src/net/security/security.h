// The one permission test for everything that leaves a movie: loads, sockets, uploads, downloads and URLs
// for the browser.
#pragma once

#include <optional>
#include <string_view>

#include "player/warnings.h"

namespace lirra {

class LoadRequest;
class Player;
class SecurityContext;

namespace Security {

// A refusal is reported. The request, when there is one, says whether the movie would get to read the bytes.
bool CheckLoadUrl(std::string_view url, const SecurityContext& context, const LoadRequest* request = nullptr);
void ReportLocalFileAccess(Player& player, std::string_view target, std::string_view requester,
                           std::optional<Warning> reason = std::nullopt);

}  // namespace Security
}  // namespace lirra
