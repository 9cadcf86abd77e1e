// Tells the user's desktop that the player opens movies and videos, with the same files that an installation
// lays down. The player only offers itself: which program is the default stays the user's choice.
#pragma once

#include <string_view>

namespace lirra::FileAssociations {

// The desktop entry follows the program; types and an icon that are there already are kept. Failures are
// ignored.
void Register(std::string_view programPath);

}  // namespace lirra::FileAssociations
