// The About, Open and debugger-address dialogs. Each is modal, and answers nothing when it is cancelled.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace lirra::Dialogs {

void ShowAbout(QWidget& owner);
// A path or a URL.
std::optional<std::string> AskForMovie(QWidget& owner);
std::optional<std::string> AskDebuggerAddress(QWidget& owner);

}  // namespace lirra::Dialogs
