// Whether the window could be shown at all: the toolkit ends the process when it finds no display server.
#pragma once

#include <span>

namespace lirra::DisplayServer {

// True as well for a window system that this cannot judge, such as one that the toolkit draws off screen.
// `arguments` are those of the command line, which may choose the window system.
bool IsReachable(std::span<char* const> arguments);

}  // namespace lirra::DisplayServer
