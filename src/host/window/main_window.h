// The program's one window: the menu bar above the stage.
#pragma once

#include <QAction>
#include <QMenuBar>
#include <QWidget>
#include <optional>

#include "host/menus/menus.h"
#include "host/window/stage_widget.h"

namespace lirra {

class DesktopPlayer;

class MainWindow final : public QWidget {
 public:
  explicit MainWindow(DesktopPlayer& player);

  StageWidget& Stage() { return stage_; }

  // Gives the stage this size, as far as the screen has room. In full screen it is the size to come back to.
  void SetClientSize(QSize size);
  void SetFullScreen(bool on);
  // In full screen this also decides whether the menu bar is there afterwards.
  void ShowMenu(bool show);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Windowed {
    QSize clientSize;
    bool showsMenu = true;
  };

  int MenuHeight() const;
  void LayOut();
  void FollowFullScreenState();

  DesktopPlayer& player_;
  QMenuBar menuBar_{this};
  Menus menus_;
  StageWidget stage_;
  // Escape, which no movie can take, since without the menu bar it is the one way back.
  QAction leaveFullScreen_;
  std::optional<Windowed> windowed_;  // While in full screen.
};

}  // namespace lirra
