#include "host/menus/menus.h"

#include <QMenu>
#include <QMenuBar>
#include <utility>

#include "foundation/text/text_encoding.h"
#include "host/desktop_player.h"
#include "host/menus/commands.h"
#include "host/menus/recent_movies.h"
#include "host/qt_types.h"
#include "host/window/main_window.h"
#include "player/display/display.h"

namespace lirra {

Menus::Menus(DesktopPlayer& player, MainWindow& window, QMenuBar& bar)
    : player_(player), window_(window), bar_(bar) {
  for (const MenuLine& line : MenuLayout::Bar()) AddLine(bar, line);
  for (QAction* title : bar.actions()) {
    QMenu* menu = title->menu();
    QObject::connect(menu, &QMenu::aboutToShow, [this, menu] { UpdateMenuState(*menu); });
  }
  QMenu* fileMenu = bar.actions().front()->menu();
  QObject::connect(fileMenu, &QMenu::aboutToShow, [this, fileMenu] { ListRecentMovies(*fileMenu); });
}

void Menus::AddLine(QWidget& menu, const MenuLine& line) {
  if (line.submenu.count > 0) {
    auto* submenu = new QMenu(ToQt(line.text), &menu);
    for (const MenuLine& inner : line.submenu) AddLine(*submenu, inner);
    return menu.addAction(submenu->menuAction());
  }
  QAction* action = menu.addAction(ToQt(line.text));
  action->setSeparator(line.text.empty());
  if (line.text.empty()) return;
  action->setData(static_cast<int>(line.command));
  QObject::connect(action, &QAction::triggered, [this, command = line.command] {
    player_.Enter([&] { Commands::Run(player_, window_, command, pointer_); });
  });
  if (line.shortcuts.empty()) return;
  action->setShortcuts(QKeySequence::listFromString(ToQt(line.shortcuts)));
  // So that the shortcut works while the bar is hidden.
  window_.addAction(action);
}

void Menus::UpdateMenuBar() { UpdateMenuState(bar_); }

void Menus::UpdateMenuState(QWidget& menu) {
  const MenuState state = player_.ComputeMenuState();
  for (QAction* action : menu.findChildren<QAction*>()) {
    if (!action->data().isValid()) continue;
    const CommandState command =
        Commands::StateOf(player_, state, static_cast<Command>(action->data().toInt()));
    action->setEnabled(command.enabled);
    action->setCheckable(command.marked);
    action->setChecked(command.marked);
  }
}

// Read each time, since other running players add to the list.
void Menus::ListRecentMovies(QMenu& fileMenu) {
  qDeleteAll(std::exchange(recentItems_, {}));
  if (player_.IsProjector()) return;
  QAction* exit = fileMenu.actions().back();
  for (const QString& location : RecentMovies::List()) {
    const QString text =
        '&' + QString::number(recentItems_.size() + 1) + ' ' + QString(location).replace("&", "&&");
    QAction* item = recentItems_.emplace_back(new QAction(text, &fileMenu));
    QObject::connect(item, &QAction::triggered,
                     [this, location] { player_.Enter([&] { player_.OpenMovie(location.toStdString()); }); });
  }
  fileMenu.insertActions(exit, recentItems_);
  if (!recentItems_.empty()) recentItems_.push_back(fileMenu.insertSeparator(exit));
}

void Menus::AddCustomItems(QMenu& menu) {
  for (size_t i = 0; i < player_.customMenuItems.size(); ++i) {
    const CustomMenuItem& item = player_.customMenuItems[i];
    if (!item.visible) continue;
    if (item.separatorBefore && !menu.isEmpty()) menu.addSeparator();
    const bool inCodePage = player_.CurrentContentVersion() < Text::kFirstUtf8Version;
    QAction* action = menu.addAction(ToQt(inCodePage ? Text::CodePageToUtf8(item.caption) : item.caption));
    action->setEnabled(item.enabled);
    QObject::connect(action, &QAction::triggered,
                     [this, i] { player_.Enter([&] { Commands::RunCustomItem(player_, i); }); });
  }
  if (!menu.isEmpty()) menu.addSeparator();
}

void Menus::ShowContextMenu(Point pointer, QPoint onScreen) {
  pointer_ = pointer;
  player_.ShowMouse(true);
  player_.FocusTextAtPoint(pointer);
  const ContextMenuTable table = player_.BuildContextMenu(pointer);
  const bool overLink = player_.display->pointerOverText == PointerOverText::Link;
  const MenuLines lines = !table[MenuEntry::TextMenu].shown ? MenuLayout::Stage()
                          : overLink                        ? MenuLayout::Link()
                                                            : MenuLayout::Edit();

  auto* menu = new QMenu(&window_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  AddCustomItems(*menu);
  for (const MenuLine& line : lines) {
    if (!line.entry || table[*line.entry].shown) AddLine(*menu, line);
  }
  UpdateMenuState(*menu);
  menu->popup(onScreen);
}

}  // namespace lirra
