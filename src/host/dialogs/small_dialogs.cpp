#include "host/dialogs/small_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "host/dialogs/file_choosers.h"
#include "host/qt_types.h"

namespace lirra::Dialogs {
namespace {

// A sentence, rows of fields, and OK and Cancel.
class FormDialog : public QDialog {
 public:
  FormDialog(QWidget& owner, const char* title, const char* sentence) : QDialog(&owner) {
    setWindowTitle(title);
    form.setSizeConstraint(QLayout::SetFixedSize);
    form.setVerticalSpacing(fontMetrics().height() * 2 / 3);
    form.addRow(new QLabel(sentence));
    connect(&buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(&buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }

  bool Ask() {
    form.addRow(&buttons);
    return exec() == Accepted;
  }

  QFormLayout form{this};
  QDialogButtonBox buttons{QDialogButtonBox::Ok | QDialogButtonBox::Cancel};
};

}  // namespace

void ShowAbout(QWidget& owner) { QMessageBox::about(&owner, kProductName, kProductName); }

std::optional<std::string> AskForMovie(QWidget& owner) {
  FormDialog dialog(owner, "Open", "Enter the LRM URL or specify the local file you want to open.");
  auto* location = new QLineEdit;
  dialog.form.addRow("Location:", location);
  QPushButton* browse = dialog.buttons.addButton("&Browse...", QDialogButtonBox::ActionRole);
  QPushButton* ok = dialog.buttons.button(QDialogButtonBox::Ok);
  ok->setEnabled(false);
  location->setFocus();

  QObject::connect(location, &QLineEdit::textChanged,
                   [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
  QObject::connect(browse, &QPushButton::clicked, [&] {
    const auto path = ChooseMovie(dialog);
    if (!path) return;
    location->setText(ToQt(*path));
    ok->setFocus();
  });
  if (!dialog.Ask()) return std::nullopt;
  return location->text().toStdString();
}

std::optional<std::string> AskDebuggerAddress(QWidget& owner) {
  FormDialog dialog(owner, kProductName, "Where is the Debugger or Profiler running?");
  auto* local = new QRadioButton("Localhost");
  auto* other = new QRadioButton("Other Machine");
  auto* address = new QLineEdit;
  dialog.form.addRow(local);
  dialog.form.addRow(other);
  dialog.form.addRow("Enter IP address:", address);
  local->setChecked(true);
  address->setEnabled(false);

  QObject::connect(other, &QRadioButton::toggled, address, &QWidget::setEnabled);
  if (!dialog.Ask()) return std::nullopt;
  return other->isChecked() ? address->text().toStdString() : "127.0.0.1";
}

}  // namespace lirra::Dialogs
