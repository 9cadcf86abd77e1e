// The menu bar and the context menus as the toolkit shows them. Their state is not kept up to date, but read
// from the player when a menu opens or a shortcut may be coming.
#pragma once

#include <QList>
#include <QPoint>

#include "foundation/geometry/point.h"
#include "host/menus/menu_layout.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace lirra {

class DesktopPlayer;
class MainWindow;

class Menus {
 public:
  Menus(DesktopPlayer& player, MainWindow& window, QMenuBar& bar);

  void UpdateMenuBar();
  // `pointer` is in window pixels.
  void ShowContextMenu(Point pointer, QPoint onScreen);

 private:
  void AddLine(QWidget& menu, const MenuLine& line);
  void AddCustomItems(QMenu& menu);
  void ListRecentMovies(QMenu& fileMenu);
  void UpdateMenuState(QWidget& menu);

  DesktopPlayer& player_;
  MainWindow& window_;
  QMenuBar& bar_;
  QList<QAction*> recentItems_;
  Point pointer_;  // Where the last context menu was opened.
};

}  // namespace lirra
