// The dialogs in which the user picks files. One that a movie has asked for names the movie's site in its
// title. Paths are UTF-8, and there are none when the user cancels.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/host_types.h"

class QFileDialog;
class QWidget;

namespace lirra::Dialogs {

// `language` decides the order of the title's words.
void SetUpChooser(QFileDialog& dialog, const FileChoice& choice, std::string_view language);
std::vector<std::string> ChooseFiles(QWidget& owner, const FileChoice& choice, std::string_view language);
// Returns at once.
void StartChoosingFiles(QWidget& owner, const FileChoice& choice, std::string_view language,
                        FilesChosen done);

std::optional<std::string> ChooseFolder(QWidget& owner);
std::optional<std::string> ChooseMovie(QWidget& owner);
std::optional<std::string> ChooseProjector(QWidget& owner);

}  // namespace lirra::Dialogs
