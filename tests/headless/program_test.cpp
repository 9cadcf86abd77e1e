#include <gmock/gmock.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "headless/png_writer.h"
#include "movie_builder/movie.h"
#include "platform/scratch_folder.h"

namespace lirra {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class HeadlessProgramTest : public ::testing::Test {
 protected:
  // The exit status.
  int Run(const build::Movie& movie, const std::string& options = "") {
    PlatformFile::ReplaceContents(folder.Path("movie.lrm"), movie.Build());
    return RunWith("movie.lrm " + options);
  }
  int RunWith(const std::string& arguments) {
    const std::string command =
        "cd '" + folder.Path("") +
        "' && HOME=\"$PWD\" LIRRA_SYSTEM_DIR=\"$PWD\" XDG_DATA_HOME=\"$PWD\" '" LIRRA_HEADLESS_PROGRAM "' " +
        arguments + " >out 2>err";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Contents(std::string_view name) {
    return PlatformFile::ReadAll(folder.Path(name), 1 << 24).value_or("");
  }

  ScratchFolder folder;
};

TEST_F(HeadlessProgramTest, PlaysUntilTheMovieQuits) {
  build::Movie movie;
  movie.Script("trace('one'); nobody;").ShowFrame().Script("trace('two'); getURL('PXCommand:quit', '');");
  EXPECT_EQ(Run(movie), 0);
  EXPECT_EQ(Contents("out"), "one\ntwo\n");
  EXPECT_THAT(Contents("err"), HasSubstr("undeclared variable, 'nobody'"));
}

TEST_F(HeadlessProgramTest, StopsAfterSoManyFramesInEveryVersion) {
  for (const int version : {5, 8}) {
    build::Movie movie({.version = version});
    movie.Script("trace('a');").ShowFrame().Script("trace('b');");
    EXPECT_EQ(Run(movie, "--frames 1"), 0);
    EXPECT_EQ(Contents("out"), "a\n");
    EXPECT_EQ(Run(movie, "--frames 3"), 0);
    EXPECT_EQ(Contents("out"), "a\nb\na\n");
  }
}

TEST_F(HeadlessProgramTest, RecordsAsMuchSoundAsTimeHasPassed) {
  EXPECT_EQ(Run(build::Movie({.frameRate = 10}), "--frames 12 --wav sound.wav"), 0);
  const std::string file = Contents("sound.wav");
  EXPECT_THAT(file, StartsWith("RIFF"));
  EXPECT_NEAR(static_cast<double>(file.size()) / (44100 * 4), 1, 0.11);
}

TEST_F(HeadlessProgramTest, WritesItsFilesAsTheUmaskAllows) {
  const mode_t usual = umask(027);
  EXPECT_EQ(Run(build::Movie(), "--frames 2 --png picture.png --wav sound.wav"), 0);
  umask(usual);
  for (const std::string name : {"picture.png", "sound.wav"}) {
    struct stat status {};
    EXPECT_EQ(stat(folder.Path(name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & ACCESSPERMS, 0640u) << name;
  }
}

TEST_F(HeadlessProgramTest, ObeysTheConfigurationAndLeaksNothing) {
  folder.Write("qx.cfg", "EnableLeakFile=1\n");
  folder.Write("qxs.cfg", "DumpGCStats=1\n");
  build::Movie movie;
  movie.Place(1, movie.Define(build::Sprite().Script("cycle = [this];"))).ShowFrame();
  movie.Script("getURL('PXCommand:quit', '');");
  EXPECT_EQ(Run(movie), 0);
  EXPECT_EQ(Contents("leaks.txt"), "No leaks!\n");
  EXPECT_THAT(Contents("gcstats.txt"), StartsWith("GC Pause"));
}

TEST_F(HeadlessProgramTest, FailsWithoutAMovie) {
  folder.Write("text.lrm", "not a movie at all");
  EXPECT_EQ(RunWith("missing.lrm"), 1);
  EXPECT_EQ(RunWith("text.lrm"), 1);
  EXPECT_EQ(RunWith(""), 2);
  EXPECT_EQ(RunWith("text.lrm --frames many"), 2);
}

TEST(PngWriter, IsReadBackByAnotherDecoder) {
  const std::vector<uint32_t> pixels = {0xFF102030, 0xFFFF0000, 0xFF00FF00,
                                        0xFF0000FF, 0xFFFFFFFF, 0xFF000000};
  const std::vector<uint8_t> file = EncodePng(3, 2, pixels);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
  ASSERT_EQ(image.width, 3u);
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> decoded(pixels.size());
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
  EXPECT_EQ(decoded, pixels);
}

}  // namespace
}  // namespace lirra
