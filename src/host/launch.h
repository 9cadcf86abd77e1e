// The two ways in which a movie can have another program started. Its text chooses neither the browser nor
// a program outside the one folder, and is never more than one argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lirra::Launch {

// The command that shows the URL; nothing for a scheme that no movie may open.
std::optional<std::vector<std::string>> BrowserCommand(std::string_view url, std::string_view query);
bool Browser(std::string_view url, std::string_view query);

// Starts a program of the folder "pxcommand" beside the player's own file, with that as its working folder.
bool CompanionProgram(std::string_view name);

}  // namespace lirra::Launch
