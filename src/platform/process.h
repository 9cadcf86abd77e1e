// Starting other programs. No shell is involved, so each argument arrives as it is, and a child inherits
// neither the player's files and sockets nor its handling of signals.
#pragma once

#include <string>
#include <vector>

namespace lirra::Process {

// The first word names the program; one without a '/' is looked for in $PATH. The child is not waited for.
// False when it could not be started.
bool SpawnDetached(const std::vector<std::string>& words, const std::string& workingFolder = {});

// The running program's file; empty when it is unknown.
std::string OwnPath();

}  // namespace lirra::Process
