#include "host/dialogs/file_choosers.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <utility>

#include "host/dialogs/text_fit.h"
#include "host/qt_types.h"

namespace lirra::Dialogs {
namespace {

// What the window manager keeps of the title bar for its buttons.
constexpr int kTitleButtonsWidth = 160;
constexpr int kMaxFileNameLength = 255;

const FileFilter kAllFiles{"All Files (*.*)", "*.*"};

// The toolkit reads the patterns from a last pair of parentheses, which the dialog is told to hide.
QString NameFilterOf(const FileFilter& filter) {
  QStringList patterns =
      ToQt(filter.patterns).remove(QRegularExpression("[^-\\w*?.;+]")).split(';', Qt::SkipEmptyParts);
  // Here not every file has a dot in its name.
  patterns.replaceInStrings(QRegularExpression("^\\*\\.\\*$"), "*");
  return ToQt(filter.description).simplified() + " (" + patterns.join(' ') + ')';
}

void SetFilters(QFileDialog& dialog, const std::vector<FileFilter>& filters) {
  QStringList nameFilters;
  for (const FileFilter& filter : filters) nameFilters.push_back(NameFilterOf(filter));
  if (filters.empty()) nameFilters.push_back(NameFilterOf(kAllFiles));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(nameFilters);
}

void SetSiteTitle(QFileDialog& dialog, const QString& prompt, std::string_view host,
                  std::string_view language) {
  const TextMeasurer measurer = TextMeasurer::For(dialog.fontMetrics());
  const int room = dialog.sizeHint().width() - kTitleButtonsWidth - measurer.widthOf(prompt);
  const QString site =
      FitWithEllipsis(measurer, ToQt(host == "local" ? "localhost" : host), room, FitMode::HostName);
  dialog.setWindowTitle(language == "ja"   ? site + ' ' + prompt
                        : language == "ko" ? site + prompt
                                           : prompt + site);
}

void StartAt(QFileDialog& dialog, const QString& path) {
  const QFileInfo place(path);
  if (place.isDir()) return dialog.setDirectory(path);
  if (!path.contains('/')) return;
  dialog.setDirectory(place.path());
  dialog.selectFile(place.fileName());
}

std::vector<std::string> ChosenPaths(const QFileDialog& dialog) {
  std::vector<std::string> paths;
  if (dialog.result() != QDialog::Accepted) return paths;
  for (const QString& path : dialog.selectedFiles()) paths.push_back(path.toStdString());
  return paths;
}

std::optional<std::string> ChooseOne(QFileDialog& dialog) {
  dialog.exec();
  const std::vector<std::string> paths = ChosenPaths(dialog);
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

}  // namespace

void SetUpChooser(QFileDialog& dialog, const FileChoice& choice, std::string_view language) {
  dialog.setFileMode(choice.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  switch (choice.purpose) {
    case FilePurpose::Upload:
      SetSiteTitle(dialog, choice.multiple ? "Select file(s) to upload by " : "Select file to upload by ",
                   choice.site, language);
      SetFilters(dialog, choice.filters);
      return StartAt(dialog, ToQt(choice.initialPath));
    case FilePurpose::TrustLocalMovie:
      dialog.setWindowTitle("Choose File(s)");
      SetFilters(dialog, {{"Lirra Movies (*.lrm)", "*.lrm"}, {"Applications (*.exe)", "*.exe"}, kAllFiles});
      // Not every desktop has a folder of its own, and a missing one would be offered as a file name.
      if (const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
          QFileInfo(desktop).isDir())
        dialog.setDirectory(desktop);
      return StartAt(dialog, ToQt(choice.initialPath));
    case FilePurpose::Download:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      SetSiteTitle(dialog, "Select location for download by ", choice.site, language);
      SetFilters(dialog, {});
      // The movie suggests a name, but never a folder.
      return dialog.selectFile(ToQt(choice.initialPath).section('/', -1).left(kMaxFileNameLength));
  }
}

std::vector<std::string> ChooseFiles(QWidget& owner, const FileChoice& choice, std::string_view language) {
  QFileDialog dialog(&owner);
  SetUpChooser(dialog, choice, language);
  dialog.exec();
  return ChosenPaths(dialog);
}

void StartChoosingFiles(QWidget& owner, const FileChoice& choice, std::string_view language,
                        FilesChosen done) {
  auto* dialog = new QFileDialog(&owner);
  SetUpChooser(*dialog, choice, language);
  QObject::connect(dialog, &QDialog::finished, [dialog, done = std::move(done)] {
    done(ChosenPaths(*dialog));
    dialog->deleteLater();
  });
  dialog->open();
}

std::optional<std::string> ChooseFolder(QWidget& owner) {
  QFileDialog dialog(&owner, "Choose Folder");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return ChooseOne(dialog);
}

std::optional<std::string> ChooseMovie(QWidget& owner) {
  QFileDialog dialog(&owner, "Open Movie");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("lrm");
  SetFilters(dialog, {{"Lirra Player Wanderly movie (*.lrm)", "*.lrm;*.vrt"}, kAllFiles});
  return ChooseOne(dialog);
}

std::optional<std::string> ChooseProjector(QWidget& owner) {
  QFileDialog dialog(&owner, "Convert to Executable");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter("Projector (*)");
  return ChooseOne(dialog);
}

}  // namespace lirra::Dialogs
