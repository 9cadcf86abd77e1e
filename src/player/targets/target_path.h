// The grammar of the paths by which scripts name clips and variables. Slash syntax separates clips with "/"
// and puts a variable after ":"; dot syntax separates all of them with ".".
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lirra {

enum class PathSyntax : char { Slash = '/', Dot = '.' };

// The level of the hidden movie that defines the built-in classes; paths show it as "_global".
inline constexpr int kGlobalLevel = 15999;
// Levels from here up belong to the player's own movies.
inline constexpr int kSettingsPanelLevel = 0x7EFFFFFE;
inline constexpr int kSettingsStoreLevel = 0x7EFFFFFF;

namespace TargetPath {

// Longer names in a path are read as several.
inline constexpr size_t kMaxNameLength = 127;

// The number in a level name such as "_level3"; nothing for any other text. With `allowTrailing` anything may
// follow the number.
std::optional<int> LevelNumber(std::string_view text, bool caseSensitive, bool allowTrailing = false);
std::optional<int> LevelNumber(std::u16string_view text, bool caseSensitive, bool allowTrailing = false);

// Whether the text has a "/" and neither "." nor ":".
bool IsSlashPath(std::u16string_view text);

}  // namespace TargetPath

}  // namespace lirra
