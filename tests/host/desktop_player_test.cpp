#include <gmock/gmock.h>

#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QRadioButton>
#include <set>
#include <sstream>

#include "host/dialogs/small_dialogs.h"
#include "host/menus/recent_movies.h"
#include "host/offscreen_player.h"
#include "platform/code_page.h"
#include "player/printing/print_request.h"
#include "text/text_field.h"

namespace lirra {
namespace {

build::Movie ComposingMovie() {
  build::Movie movie;
  movie.Place(1, movie.Define(build::EditText{.maxChars = 3}), {.name = "field"});
  movie.Script(R"(Selection.setFocus(field);
    System.IME.addListener({onIMEComposition: function (text) { trace("composed " + escape(text)); }});)");
  return movie;
}

void SendComposition(OffscreenPlayer& host, const QString& result, const QString& composition) {
  QInputMethodEvent event(composition, {});
  event.setCommitString(result);
  QApplication::sendEvent(&host.Window().Stage(), &event);
}

std::string FieldText(OffscreenPlayer& host) { return host.player.FocusedField()->GetText(); }

// Dialogs that no movie can open on the virtual desktop are looked at from here.
void KeepPicture(QWidget& dialog, const QString& name) {
  if (qEnvironmentVariableIsSet("LIRRA_SCREENSHOTS"))
    dialog.grab().save(qEnvironmentVariable("LIRRA_SCREENSHOTS") + '/' + name + ".png");
}

// Chooses an item of the context menu at a point of the stage, and says whether it was checked.
bool ChooseFromContextMenu(OffscreenPlayer& host, QPointF point, const QString& caption) {
  QMouseEvent move(QEvent::MouseMove, point, point, Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(&host.Window().Stage(), &move);
  QMouseEvent press(QEvent::MouseButtonPress, point, point, Qt::RightButton, Qt::RightButton, {});
  QApplication::sendEvent(&host.Window().Stage(), &press);
  auto& menu = dynamic_cast<QMenu&>(*QApplication::activePopupWidget());
  const QList<QAction*> items = menu.actions();
  const auto item =
      std::find_if(items.begin(), items.end(), [&](QAction* action) { return action->text() == caption; });
  const bool offered = item != items.end() && (*item)->isEnabled();
  EXPECT_TRUE(offered) << caption.toStdString();
  const bool checked = offered && (*item)->isChecked();
  if (offered) (*item)->trigger();
  menu.close();
  return checked;
}

TEST(DesktopPlayer, DeletesASelectionFromTheEditMenu) {
  OffscreenPlayer host(R"(createTextField("field", 1, 0, 0, 200, 50);
    field.type = "input";
    field.text = "words";)");
  ChooseFromContextMenu(host, {10, 10}, "Select &All");
  EXPECT_EQ(FieldText(host), "words");
  ChooseFromContextMenu(host, {10, 10}, "&Delete");
  EXPECT_EQ(FieldText(host), "");
}

TEST(DesktopPlayer, GivesTheAboutDialogRoomForItsTitle) {
  OffscreenPlayer host;
  QString title;
  int width = 0;
  QFont font;
  host.OnDialog<QDialog>([&](QDialog& dialog) {
    KeepPicture(dialog, "about-alone");
    title = dialog.windowTitle();
    width = dialog.width();
    font = dialog.font();
    dialog.accept();
  });
  Dialogs::ShowAbout(host.Window());
  EXPECT_EQ(title, "Lirra Player Wanderly");
  // As much again as the title takes, for the frame's icon and buttons on either side of it.
  font.setBold(true);
  EXPECT_GE(width, 2 * QFontMetrics(font).horizontalAdvance(title));
}

// The keys of the list in the manual page, in the toolkit's portable names.
std::set<std::string> KeysOfManualPage() {
  const std::string page =
      PlatformFile::ReadAll(LIRRA_SOURCE_FOLDER "/data/lirra-player.1", SIZE_MAX).value_or("");
  const size_t start = page.find("\n.SH KEYS\n");
  std::istringstream section(page.substr(start, page.find("\n.SH ", start + 1) - start));
  std::set<std::string> keys;
  bool named = false;
  for (std::string line; std::getline(section, line);) {
    if (named && line.starts_with(".B ")) keys.insert(line.substr(3));
    named = line == ".TP";
  }
  return keys;
}

TEST(DesktopPlayer, HasTheShortcutsThatItsManualPageLists) {
  OffscreenPlayer host;
  std::set<std::string> bound;
  for (const QAction* action : host.Window().actions()) {
    for (const QKeySequence& keys : action->shortcuts()) bound.insert(keys.toString().toStdString());
  }
  EXPECT_THAT(bound, testing::Contains("Esc"));
  EXPECT_EQ(KeysOfManualPage(), bound);
}

TEST(DesktopPlayer, SwitchesTheRedrawRegionsOnAndOff) {
  OffscreenPlayer host;
  for (const bool wasOn : {false, true}) {
    EXPECT_EQ(ChooseFromContextMenu(host, {10, 10}, "S&how Redraw Regions"), wasOn);
    EXPECT_EQ(host.player.view.showRedrawRegions, !wasOn);
  }
}

TEST(DesktopPlayer, TypesOnlyTheResultOfAComposition) {
  OffscreenPlayer host(ComposingMovie());
  SendComposition(host, "", "にほ");
  EXPECT_EQ(FieldText(host), "");
  EXPECT_TRUE(host.player.ImeDoConversion());
  SendComposition(host, "日本", "");
  EXPECT_FALSE(host.player.ImeDoConversion());
  SendComposition(host, "\u3000", "");
  SendComposition(host, "é", "");
  EXPECT_EQ(FieldText(host), "日本é");
  EXPECT_EQ(host.Trace(), "composed %E6%97%A5%E6%9C%AC\n");
}

TEST(DesktopPlayer, ComposesKoreanInTheField) {
  const int outerCodePage = CodePage::System();
  CodePage::SetSystem(CodePage::kKorean);
  OffscreenPlayer host(ComposingMovie());
  const std::array<const char*, 3> steps[] = {
      {"", "하", "하"},         {"", "한", "한"},     {"한", "그", "한그"}, {"", "", "한"},
      {"글자", "ㄴ", "한글자"}, {"", "나", "한글자"}, {"", "", "한글자"},  // The field is full.
  };
  for (const auto& [result, composition, expected] : steps) {
    SendComposition(host, result, composition);
    EXPECT_EQ(FieldText(host), expected);
  }
  CodePage::SetSystem(outerCodePage);
}

// Alt and a key belong to the menu bar, so the movie hears of neither going down, and from version 8 on not
// of the key going up either, even when Alt is let go first.
TEST(DesktopPlayer, HearsNothingOfAKeyThatWentDownWithAlt) {
  for (const int version : {8, 7}) {
    OffscreenPlayer host(
        cue::CompileMovie({"script",
                           "Key.addListener({onKeyDown: function () { trace('down ' + Key.getCode()); },"
                           "onKeyUp: function () { trace('up ' + Key.getCode()); }});"},
                          version));
    const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
      QKeyEvent event(type, key, modifiers, scanCode, 0, 0, key == Qt::Key_X ? "x" : "");
      QApplication::sendEvent(&host.Window().Stage(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 64);
    send(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, 53);
    send(QEvent::KeyRelease, Qt::Key_Alt, {}, 64);
    send(QEvent::KeyRelease, Qt::Key_X, {}, 53);
    send(QEvent::KeyPress, Qt::Key_X, {}, 53);
    send(QEvent::KeyRelease, Qt::Key_X, {}, 53);
    EXPECT_EQ(host.Trace(), version >= 8 ? "down 88\nup 88\n" : "up 88\ndown 88\nup 88\n") << version;
  }
}

TEST(DesktopPlayer, OpensTheFirstDroppedFile) {
  OffscreenPlayer host;
  const QString path =
      host.WriteFile("dropped ü.lrm", cue::CompileMovie({"script", "trace('dropped');"})).c_str();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile("/other.lrm")});
  QDragEnterEvent enter({9, 50}, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(&host.Window(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop({9, 50}, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(&host.Window(), &drop);
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  EXPECT_EQ(host.Trace(), "dropped\n");
  EXPECT_EQ(RecentMovies::List().front(), path);
}

TEST(DesktopPlayer, KeepsNineRecentMoviesWithoutPasswords) {
  OffscreenPlayer host;
  for (const char* name : {"j", "i", "h", "g", "f", "e", "d, \"x\"", "c", "b", "@a"})
    RecentMovies::Record(name);
  RecentMovies::Record("d, \"x\"");
  EXPECT_EQ(RecentMovies::List().join('|').toStdString(), "d, \"x\"|@a|b|c|e|f|g|h|i");
  host.player.OpenMovie("");
  host.player.OpenMovie("ftp://me:secret@127.0.0.1:1/a.lrm");
  EXPECT_EQ(RecentMovies::List().first(2).join('|').toStdString(), "ftp://127.0.0.1:1/a.lrm|d, \"x\"");
}

TEST(DesktopPlayer, ShowsTheCursorThatTheMovieCallsFor) {
  OffscreenPlayer host(R"(#sprite Pad
      #box 1 0 0 100 100 0
    #end
    #place 1 Pad as pad
    pad.onPress = function () { Mouse.hide(); };)");
  StageWidget& stage = host.Window().Stage();
  const auto cursorAfter = [&](QEvent::Type type, QPointF point, Qt::MouseButton button) {
    QMouseEvent event(type, point, point, button, button, {});
    QApplication::sendEvent(&stage, &event);
    return stage.cursor().shape();
  };
  EXPECT_EQ(cursorAfter(QEvent::MouseMove, {200, 200}, Qt::NoButton), Qt::ArrowCursor);
  EXPECT_EQ(cursorAfter(QEvent::MouseMove, {50, 50}, Qt::NoButton), Qt::PointingHandCursor);
  EXPECT_EQ(cursorAfter(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton), Qt::BlankCursor);
}

TEST(DesktopPlayer, AsksWhereTheDebuggerRuns) {
  OffscreenPlayer host;
  const auto answer = [&](bool otherMachine, QDialog::DialogCode code) {
    host.OnDialog<QDialog>([=](QDialog& dialog) {
      KeepPicture(dialog, "debugger-address");
      dialog.findChildren<QRadioButton*>().at(otherMachine)->click();
      EXPECT_EQ(dialog.findChild<QLineEdit*>()->isEnabled(), otherMachine);
      dialog.findChild<QLineEdit*>()->setText("10.0.0.7");
      dialog.done(code);
    });
    return host.player.AskDebuggerAddress();
  };
  EXPECT_EQ(answer(true, QDialog::Accepted), "10.0.0.7");
  EXPECT_EQ(answer(true, QDialog::Rejected), std::nullopt);
  EXPECT_EQ(answer(false, QDialog::Accepted), "127.0.0.1");
}

TEST(DesktopPlayer, KeepsThePagesWhenPrintingIsCancelled) {
  OffscreenPlayer host;
  host.OnDialog<QDialog>([](QDialog& dialog) {
    KeepPicture(dialog, "print");
    dialog.reject();
  });
  PrintRequest request{.firstPage = 1, .lastPage = 7};
  EXPECT_FALSE(host.player.ShowPrintDialog(request));
  EXPECT_EQ(request.lastPage, 7);
}

TEST(DesktopPlayer, ChoosesFilesForUpload) {
  OffscreenPlayer host;
  const std::string first = host.WriteFile("pictures/a.JPG", "a");
  const std::string second = host.WriteFile("pictures/b.gif", "b");
  host.OnDialog<QFileDialog>([](QFileDialog& dialog) {
    KeepPicture(dialog, "upload");
    EXPECT_EQ(dialog.windowTitle(), "Select file(s) to upload by localhost");
    EXPECT_EQ(dialog.nameFilters().join('|').toStdString(), "Pictures (all) (*.jpg *.gif)|Anything (*)");
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText("\"a.JPG\" \"b.gif\"");
    static_cast<QDialog&>(dialog).accept();
  });
  const FileChoice choice{.multiple = true,
                          .site = "local",
                          .filters = {{"Pictures (all)", "*.jpg; *.gif"}, {"Anything", "*.*"}},
                          .initialPath = host.PathOf("pictures")};
  EXPECT_THAT(host.player.BrowseForFiles(choice), testing::ElementsAre(first, second));
}

TEST(DesktopPlayer, ChoosesAMovieToTrustOrAFolder) {
  OffscreenPlayer host;
  const std::string movie = host.WriteFile("films/a.lrm", "a");
  host.OnDialog<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Choose File(s)");
    EXPECT_EQ(dialog.nameFilters().join('|').toStdString(),
              "Lirra Movies (*.lrm) (*.lrm)|Applications (*.exe) (*.exe)|All Files (*.*) (*)");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameEdit")->text(), "");
    dialog.selectFile(movie.c_str());
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_THAT(host.player.BrowseForFiles({.purpose = FilePurpose::TrustLocalMovie}),
              testing::ElementsAre(movie));

  host.OnDialog<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Choose Folder");
    EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
    dialog.setDirectory(host.PathOf("films").c_str());
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_EQ(host.player.BrowseForFolder(), host.PathOf("films"));
}

TEST(DesktopPlayer, LetsAMovieSuggestANameButNoFolderForADownload) {
  OffscreenPlayer host;
  std::optional<std::vector<std::string>> chosen;
  qputenv("LANGUAGE", "ja");
  host.player.StartBrowseForFiles(
      {.purpose = FilePurpose::Download, .site = "example.invalid", .initialPath = "/etc/../x/name.txt"},
      [&](std::vector<std::string> paths) { chosen = std::move(paths); });
  qunsetenv("LANGUAGE");
  EXPECT_FALSE(chosen);
  auto& dialog = *host.Window().findChild<QFileDialog*>();
  KeepPicture(dialog, "download");
  EXPECT_EQ(dialog.windowTitle(), "example.invalid Select location for download by ");
  const std::string expected = dialog.directory().filePath("name.txt").toStdString();
  static_cast<QDialog&>(dialog).accept();
  EXPECT_THAT(chosen, testing::Optional(testing::ElementsAre(expected)));
}

}  // namespace
}  // namespace lirra
