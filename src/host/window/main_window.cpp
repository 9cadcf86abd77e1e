#include "host/window/main_window.h"

#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <utility>

#include "host/desktop_player.h"
#include "host/menus/commands.h"
#include "host/qt_types.h"

namespace lirra {
namespace {

constexpr QSize kEmptyStageSize(550, 400);

QString FirstDroppedFile(const QDropEvent& event) { return event.mimeData()->urls().value(0).toLocalFile(); }

}  // namespace

MainWindow::MainWindow(DesktopPlayer& player)
    : player_(player), menus_(player, *this, menuBar_), stage_(player, menus_, this) {
  setWindowTitle(kProductName);
  setAcceptDrops(true);
  // Movies hide the bar, which they could not do to one that the desktop shows.
  menuBar_.setNativeMenuBar(false);
  stage_.setFocus();
  SetClientSize(kEmptyStageSize);

  leaveFullScreen_.setShortcut(Qt::Key_Escape);
  leaveFullScreen_.setEnabled(false);
  addAction(&leaveFullScreen_);
  QObject::connect(&leaveFullScreen_, &QAction::triggered, [this] {
    player_.Enter([this] { Commands::Run(player_, *this, Command::LeaveFullScreen, {}); });
  });
}

int MainWindow::MenuHeight() const { return menuBar_.isVisibleTo(this) ? menuBar_.sizeHint().height() : 0; }

// By hand, because a layout would act later, and a movie's first script already asks for the stage's size.
void MainWindow::LayOut() {
  const int top = MenuHeight();
  menuBar_.setGeometry(0, 0, width(), menuBar_.sizeHint().height());
  stage_.Place(QRect(0, top, width(), std::max(height() - top, 0)));
}

void MainWindow::SetClientSize(QSize size) {
  if (windowed_) {
    windowed_->clientSize = size;
    return;
  }
  if (isMaximized()) return;
  const QSize menu(0, MenuHeight());
  resize(size.expandedTo({1, 1}).boundedTo(screen()->availableSize() - menu) + menu);
  LayOut();
}

void MainWindow::SetFullScreen(bool on) { setWindowState(windowState().setFlag(Qt::WindowFullScreen, on)); }

// The window manager, too, may take the window into and out of full screen.
void MainWindow::FollowFullScreenState() {
  if (isFullScreen() == windowed_.has_value()) return;
  leaveFullScreen_.setEnabled(isFullScreen());
  if (isFullScreen()) {
    windowed_ = Windowed{stage_.size(), menuBar_.isVisibleTo(this)};
    menuBar_.hide();
  } else {
    const Windowed windowed = *std::exchange(windowed_, std::nullopt);
    menuBar_.setVisible(windowed.showsMenu);
    SetClientSize(windowed.clientSize);
  }
  LayOut();
}

void MainWindow::ShowMenu(bool show) {
  if (windowed_) windowed_->showsMenu = show;
  menuBar_.setVisible(show);
  LayOut();
}

void MainWindow::resizeEvent(QResizeEvent*) { LayOut(); }

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) FollowFullScreenState();
  QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent*) { player_.Quit(); }

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (player_.IsProjector() || FirstDroppedFile(*event).isEmpty()) return;
  // Never a move, after which the source would delete the file.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void MainWindow::dropEvent(QDropEvent* event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
  player_.Enter([&] { player_.OpenMovie(FirstDroppedFile(*event).toStdString()); });
}

}  // namespace lirra
