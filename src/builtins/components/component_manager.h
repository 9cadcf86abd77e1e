// Add-on components: programs of the player's maker that live in the user's data folder. One gets there only
// from a package whose signature has been verified, and takes the place of its predecessor in one step.
// docs/components.md describes packages and what a component does in return.
//
// Names count in any letter case, and must be valid.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

struct PlayerConfig;

// Movies see these numbers.
enum class InstallResult { Installed = 0, NotWritten = 3, OutOfMemory = 4, Incomplete = 5, NotAuthentic = 6 };

namespace ComponentManager {

bool IsValidName(std::string_view name);
// Empty when the user has no data folder.
std::string ComponentPath(std::string_view name);

bool IsInstalled(std::string_view name);
bool IsRunning(std::string_view name);
// As in "1.2.0.7".
std::optional<std::string> InstalledVersion(std::string_view name);
// Does not wait for it.
bool Launch(std::string_view name);
InstallResult Install(std::string_view name, std::span<const uint8_t> package, const PlayerConfig& config);

}  // namespace ComponentManager
}  // namespace lirra
