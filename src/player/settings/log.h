// The trace log: the file to which script traces and warnings go. It is opened for each text, so it can be
// read, emptied or removed while the player runs. Callable from any thread.
#pragma once

#include <string_view>

namespace lirra {

class PlatformSettings;

namespace Log {

// Appends the text as it is; it is dropped when there is no log file.
void AppendText(const PlatformSettings& settings, std::string_view text);

}  // namespace Log
}  // namespace lirra
