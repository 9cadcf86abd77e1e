#include "host/dialogs/security_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "host/dialogs/text_fit.h"
#include "host/qt_types.h"

namespace lirra::Dialogs {
namespace {

constexpr int kNameWidthInCharacters = 60;

// The movie chose this text, so it is never read as markup, and stays on one line.
QLabel* NewNameLabel(const std::string& name, FitMode mode) {
  auto* label = new QLabel;
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  const int width = label->fontMetrics().averageCharWidth() * kNameWidthInCharacters;
  label->setText(
      FitWithEllipsis(TextMeasurer::For(label->fontMetrics()), ToQt(name).simplified(), width, mode));
  return label;
}

QLabel* NewWarningIcon(const QStyle& style) {
  auto* label = new QLabel;
  label->setPixmap(style.standardIcon(QStyle::SP_MessageBoxWarning)
                       .pixmap(style.pixelMetric(QStyle::PM_MessageBoxIconSize)));
  return label;
}

// Centred on the owner when it leaves a margin there, else from the owner's centre; always on the screen.
void PlaceOverOwner(QDialog& dialog, const QWidget& owner) {
  constexpr int kMargin = 10;
  dialog.adjustSize();
  const QSize size = dialog.size();
  const QRect around = owner.frameGeometry();
  QPoint place = around.center();
  if (size.width() + kMargin <= around.width() && size.height() + kMargin <= around.height()) {
    place = around.topLeft() + QPoint(around.width() - size.width(), around.height() - size.height()) / 2;
  }
  const QRect screen = owner.screen()->availableGeometry();
  place.setX(
      std::max(std::min(place.x(), screen.right() + 1 - size.width() - kMargin), screen.left() + kMargin));
  place.setY(
      std::max(std::min(place.y(), screen.bottom() + 1 - size.height() - kMargin), screen.top() + kMargin));
  dialog.move(place);
}

}  // namespace

SecurityAnswer ShowSecurityWarning(QWidget& owner, const SecurityQuestion& question) {
  QDialog dialog(&owner);
  dialog.setWindowTitle("Lirra Player Wanderly Security");
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
  QPushButton* settings = buttons->addButton("&Settings...", QDialogButtonBox::ActionRole);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(settings, &QPushButton::clicked, &dialog, &QDialog::accept);

  auto* grid = new QGridLayout(&dialog);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  grid->setSpacing(dialog.fontMetrics().height() * 2 / 3);
  QWidget* const rows[] = {
      new QLabel("Lirra Player Wanderly has stopped a potentially unsafe operation."),
      new QLabel("The following local application on your computer or network:"),
      NewNameLabel(question.moviePath, FitMode::Path),
      new QLabel("is trying to communicate with this Internet-enabled location:"),
      NewNameLabel(question.target, question.targetIsPath ? FitMode::Path : FitMode::HostName),
      new QLabel("To let this application communicate with the Internet, click Settings.\n"
                 "You must restart the application after changing your settings."),
      buttons,
  };
  int row = 0;
  for (QWidget* widget : rows) grid->addWidget(widget, row++, 1);
  grid->addWidget(NewWarningIcon(*dialog.style()), 0, 0, row, 1, Qt::AlignTop);
  ok->setDefault(true);
  ok->setFocus();
  PlaceOverOwner(dialog, *owner.window());
  return dialog.exec() == QDialog::Accepted ? SecurityAnswer::OpenSettings : SecurityAnswer::Dismissed;
}

}  // namespace lirra::Dialogs
