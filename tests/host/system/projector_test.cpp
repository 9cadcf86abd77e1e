#include <gmock/gmock.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "host/desktop/virtual_desktop.h"
#include "host/offscreen_player.h"
#include "host/system/program_file.h"

namespace lirra {
namespace {

std::string WithTrailer(std::string file, char movieSize) {
  return file.append("\x56\x34\x12\xFA").append({movieSize, 0, 0, 0});
}

TEST(Projector, CarriesOneMovieAndDestroysNothingWhenItCannotBeWritten) {
  const TestHome home;
  const std::string target = home.PathOf("out/show");
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"the program", WithTrailer("the programnew", 3)},
      {WithTrailer("the programolder movie", 11), WithTrailer("the programnew", 3)},
      {WithTrailer("all movie", 9), WithTrailer("new", 3)},
      {WithTrailer("too short", 10), std::nullopt},
      {"1234567", std::nullopt},
  };
  for (const auto& [source, expected] : cases) {
    home.WriteFile(target, "precious");
    std::optional<ProgramFile> program = ProgramFile::Open(home.WriteFile("program", source));
    EXPECT_EQ(program && program->WriteProjector(target, build::Bytes{'n', 'e', 'w'}), expected.has_value());
    EXPECT_EQ(PlatformFile::ReadAll(target, SIZE_MAX), expected.value_or("precious"));
    EXPECT_EQ(PlatformDir::List(home.PathOf("out")).size(), 1u);
  }
}

TEST(Projector, TellsTheUserOfAFailedWrite) {
  OffscreenPlayer host("stop();");
  std::string notice;
  host.OnDialog<QFileDialog>([&](QFileDialog& dialog) {
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText("/proc/show");
    static_cast<QDialog&>(dialog).accept();
    host.OnDialog<QMessageBox>([&](QMessageBox& box) {
      notice = box.text().toStdString();
      box.accept();
    });
  });
  host.player.ChooseProjectorFile();
  EXPECT_THAT(notice, testing::StartsWith("The projector could not be written."));
}

TEST(Projector, IsMadeFromTheMenuAndPlaysAlone) {
  VirtualDesktop desktop;
  build::Movie movie = cue::CompileMovie({"script", R"(#stage 400 200
    #box 1 0 0 100 50 0xFF0000
    trace(_url + " " + System.security.sandboxType + " " + new Array(1, 2).join("+"));
    var neighbor = new LoadVars();
    neighbor.onData = function (text) { trace(text); };
    neighbor.load("note.txt");)"});
  const build::Bytes plain = movie.Build();
  movie.header.isCompressed = true;
  desktop.Play(movie);
  desktop.WriteFile("far away/note.txt", "beside it");
  const std::string projector = desktop.PathOf("far away/show");
  desktop.OpenMenu('f');
  desktop.Keys({"Down", "Down", "Down", "Return"});
  ASSERT_TRUE(desktop.AwaitDialog("Convert to Executable"));
  desktop.Type(projector);
  desktop.Keys({"Return"});
  ASSERT_TRUE(desktop.Await([&] { return PlatformFile::Exists(projector); }));
  const std::string file = desktop.ReadFile(projector);
  EXPECT_EQ(file.size(), *PlatformFile::SizeOf(desktop.program) + plain.size() + 8);
  EXPECT_EQ(file.substr(file.size() - 8 - plain.size(), plain.size()),
            std::string(plain.begin(), plain.end()));

  const std::string entries = PlatformPaths::Current().appData + "/applications";
  ASSERT_EQ(PlatformDir::List(entries).size(), 1u);
  EXPECT_TRUE(PlatformFile::Delete(JoinPath(entries, PlatformDir::List(entries)[0].name)));
  PlatformFile::Delete(desktop.PathOf("movie.lrm"));
  desktop.program = projector;
  desktop.Launch();
  EXPECT_THAT(desktop.TakeTrace(2),
              testing::MatchesRegex("file://.*/far.*away/show localTrusted 1\\+2\nbeside it\n"));
  EXPECT_TRUE(desktop.AwaitPixel(50, 25, 0xFF0000));
  // Escape leaves full screen here too.
  const Point windowed = desktop.WindowSize();
  desktop.Keys({"ctrl+f"});
  EXPECT_TRUE(desktop.AwaitWindowSize(desktop.kScreenSize));
  desktop.Keys({"Escape"});
  EXPECT_TRUE(desktop.AwaitWindowSize(windowed));
  desktop.OpenMenu('f');
  desktop.Screenshot("projector-menu");
  // Of the File menu only Print and Exit are left.
  desktop.Keys({"Down", "Return"});
  ASSERT_EQ(desktop.AwaitExit(), 0);
  EXPECT_TRUE(PlatformDir::List(entries).empty());

  desktop.WriteFile(projector, file.substr(0, file.size() - 1) + "\x7F");
  desktop.Launch();
  EXPECT_THAT(desktop.PlayerOutput(), testing::HasSubstr("the movie in this projector is damaged"));
}

}  // namespace
}  // namespace lirra
