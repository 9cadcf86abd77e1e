#include "host/dialogs/small_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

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

// Centres the window on its owner's, without resizing it, and keeps it on the screen.
void CenterOnOwner(QWidget& window, const QWidget& owner) {
  window.adjustSize();
  const QRect around = owner.window()->frameGeometry();
  const QSize room = owner.screen()->size() - window.size();
  window.move(
      std::clamp(around.x() + (around.width() - window.width()) / 2, 0, std::max(room.width(), 0)),
      std::clamp(around.y() + (around.height() - window.height()) / 2, 0, std::max(room.height(), 0)));
}

// The window manager centres the title between the frame's icon and its buttons, which as much room again
// as the title takes keeps clear of it on the usual frames.
int WidthForTitle(const QWidget& dialog, const QString& title) {
  QFont font = dialog.font();
  font.setBold(true);
  return 2 * QFontMetrics(font).horizontalAdvance(title);
}

}  // namespace

void ShowAbout(QWidget& owner) {
  QDialog dialog(&owner);
  dialog.setWindowTitle(kProductName);
  auto* layout = new QGridLayout(&dialog);
  auto* icon = new QLabel;
  const int iconSize = dialog.style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, &dialog) * 2;
  icon->setPixmap(QApplication::windowIcon().pixmap(iconSize));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(new QLabel(kProductName), 0, 1, Qt::AlignTop);
  layout->addWidget(buttons, 1, 1);
  const QSize size = dialog.sizeHint();
  dialog.setFixedSize(std::max(size.width(), WidthForTitle(dialog, kProductName)), size.height());
  CenterOnOwner(dialog, owner);
  dialog.exec();
}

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
