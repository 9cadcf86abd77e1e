#include <gmock/gmock.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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
  // `limits` are shell commands run before the program, such as ulimit.
  int RunWith(const std::string& arguments, const std::string& limits = "true") {
    const std::string command =
        limits + " && cd '" + folder.Path("") +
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

// The little-endian number at `at` of a file's bytes.
uint32_t NumberAt(std::string_view file, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{static_cast<uint8_t>(file.at(at + i))} << (8 * i);
  return value;
}

TEST_F(HeadlessProgramTest, WritesTheSoundOfAMovieThatNeverEndsAsItPlays) {
  PlatformFile::ReplaceContents(folder.Path("movie.lrm"), build::Movie().Build());
  const pid_t program = fork();
  if (program == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(folder.Path("").c_str()) != 0) _exit(127);
    setenv("HOME", ".", 1);
    setenv("LIRRA_SYSTEM_DIR", ".", 1);
    setenv("XDG_DATA_HOME", ".", 1);
    execl(LIRRA_HEADLESS_PROGRAM, "lirra-headless", "movie.lrm", "--wav", "sound.wav", nullptr);
    _exit(127);
  }
  // Ten seconds of sound, written while the movie still plays.
  constexpr int64_t kEnough = 44 + 10 * 44100 * 4;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (PlatformFile::SizeOf(folder.Path("sound.wav")).value_or(0) < kEnough &&
         std::chrono::steady_clock::now() < end && waitpid(program, nullptr, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool playing = waitpid(program, nullptr, WNOHANG) == 0;
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  EXPECT_TRUE(playing);

  // Even cut off, the file tells how much sound it holds.
  const std::string file = Contents("sound.wav");
  ASSERT_GE(file.size(), size_t{kEnough});
  EXPECT_THAT(file, StartsWith("RIFF"));
  const uint32_t dataBytes = NumberAt(file, 40);
  EXPECT_EQ(NumberAt(file, 4), 36 + dataBytes);
  EXPECT_LE(dataBytes, file.size() - 44);
  EXPECT_GE(dataBytes, uint32_t{kEnough - 44});
  EXPECT_EQ(dataBytes % 4, 0u);
}

TEST_F(HeadlessProgramTest, SaysWhenTheSoundCannotBeWritten) {
  PlatformFile::ReplaceContents(folder.Path("movie.lrm"), build::Movie({.frameRate = 10}).Build());
  // A few kilobytes, whether the shell counts in blocks of 512 bytes or of 1024: well under a second of
  // sound.
  EXPECT_EQ(RunWith("movie.lrm --frames 12 --wav sound.wav", "ulimit -f 16"), 1);
  EXPECT_THAT(Contents("err"), HasSubstr("cannot write sound.wav"));
  const std::string file = Contents("sound.wav");
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(NumberAt(file, 4), 36 + NumberAt(file, 40));
  EXPECT_LE(NumberAt(file, 40), file.size() - 44);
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
