// The questions that the core puts to the user.

#include <QMessageBox>
#include <QPrintDialog>
#include <utility>

#include "host/desktop_player.h"
#include "host/dialogs/file_choosers.h"
#include "host/dialogs/security_dialog.h"
#include "host/dialogs/small_dialogs.h"
#include "host/printing/printer_document.h"
#include "host/qt_types.h"
#include "host/system/program_file.h"
#include "host/window/main_window.h"
#include "platform/language.h"
#include "player/movie/movie.h"
#include "player/printing/print_request.h"

namespace lirra {

bool DesktopPlayer::ShowSlowScriptBox() {
  constexpr const char* kQuestion =
      "A script in this movie is causing Lirra Player Wanderly to run slowly.  If it continues to run, your "
      "computer may become unresponsive.  Do you want to abort the script?";
  // Only "No" lets it run on: a program that is ending cannot ask.
  bool abort = true;
  Interrupt([&] {
    abort = QMessageBox::warning(window_.get(), kProductName, kQuestion, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) != QMessageBox::No;
  });
  return abort;
}

void DesktopPlayer::ShowDebuggerConnectFailed() {
  constexpr const char* kNotice =
      "A connection to the Debugger or Profiler could not be established by Lirra Player Wanderly.";
  Interrupt([&] { QMessageBox::warning(window_.get(), kProductName, kNotice); });
}

bool DesktopPlayer::ShowPrintDialog(PrintRequest& request) {
  // The release of the press that asked for the dialog goes to the dialog.
  mouse.buttonDown = false;
  Interrupt([&] {
    auto document = std::make_unique<PrinterDocument>();
    QPrinter& printer = document->Printer();
    if (request.currentFrameOnly) printer.setPrintRange(QPrinter::Selection);
    QPrintDialog dialog(&printer, window_.get());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, request.currentFrameOnly);
    dialog.setMinMax(request.firstPage, request.lastPage);
    dialog.setFromTo(request.firstPage, request.lastPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !request.currentFrameOnly);
    if (dialog.exec() != QDialog::Accepted) return;
    request.currentFrameOnly = printer.printRange() == QPrinter::Selection;
    if (printer.printRange() == QPrinter::PageRange) {
      request.firstPage = std::max(request.firstPage, printer.fromPage());
      request.lastPage = std::min(request.lastPage, printer.toPage());
    }
    // The core leaves the other pages out, so the spooler must not choose among those that it gets.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges({});
    request.document = std::move(document);
  });
  return request.document != nullptr;
}

void DesktopPlayer::ChooseProjectorFile() {
  // The movie stands still meanwhile, so it cannot replace itself.
  Interrupt([&] {
    const std::optional<std::string> target = Dialogs::ChooseProjector(*window_);
    if (!target || !rootMovie->IsFullyLoaded()) return;
    std::optional<ProgramFile> program = ProgramFile::Open();
    if (program && program->WriteProjector(*target, rootMovie->Buffer()->Bytes())) return;
    const QString reason = program && !program->HasFalseTrailer()
                               ? "Make sure that its folder can be written to and that the disk has room."
                               : "The player's own program file is damaged or cannot be read.";
    QMessageBox::warning(window_.get(), kProductName, "The projector could not be written. " + reason);
  });
}

SecurityAnswer DesktopPlayer::ShowSecurityDialog(const SecurityQuestion& question) {
  SecurityAnswer answer = SecurityAnswer::Dismissed;
  Interrupt([&] { answer = Dialogs::ShowSecurityWarning(*window_, question); });
  return answer;
}

std::vector<std::string> DesktopPlayer::BrowseForFiles(const FileChoice& choice) {
  const std::string_view language = LanguageForVersion(CurrentContentVersion());
  std::vector<std::string> paths;
  Interrupt([&] { paths = Dialogs::ChooseFiles(*window_, choice, language); });
  return paths;
}

void DesktopPlayer::StartBrowseForFiles(const FileChoice& choice, const FilesChosen& done) {
  const std::string_view language = LanguageForVersion(CurrentContentVersion());
  OnWindowThread([this, choice, language, done] {
    Dialogs::StartChoosingFiles(*window_, choice, language,
                                [this, done](const std::vector<std::string>& paths) {
                                  if (!shuttingDown) done(paths);
                                });
  });
}

std::optional<std::string> DesktopPlayer::BrowseForFolder() {
  std::optional<std::string> folder;
  Interrupt([&] { folder = Dialogs::ChooseFolder(*window_); });
  return folder;
}

std::optional<std::string> DesktopPlayer::AskDebuggerAddress() {
  std::optional<std::string> address;
  Interrupt([&] { address = Dialogs::AskDebuggerAddress(*window_); });
  return address;
}

}  // namespace lirra
