#include "platform/platform_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/clock.h"
#include "platform/scratch_folder.h"

namespace lirra {
namespace {

TEST(PlatformFile, ModesKeepEmptyOrDeleteTheFile) {
  const struct {
    FileMode mode;
    std::string_view after;
  } cases[] = {{FileMode::Read, "12345"},   {FileMode::WriteThrough, "ab"},
               {FileMode::ReadWrite, "ab"}, {FileMode::Temporary, "(unreadable)"},
               {FileMode::Update, "ab345"}, {FileMode::Append, "12345ab"}};
  ScratchFolder folder;
  for (const auto& c : cases) {
    auto file = PlatformFile::Open(folder.Write("grüße 日本", "12345"), c.mode);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Write("ab"), c.mode == FileMode::Read ? 0u : 2u);
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(folder.Read("grüße 日本"), c.after);
  }
}

TEST(PlatformFile, RefusesWhatIsNoFile) {
  ScratchFolder folder;
  const std::string path = folder.Write("file", "12345");
  EXPECT_FALSE(PlatformFile::Open("", FileMode::Update));
  EXPECT_FALSE(PlatformFile::Open(folder.Path("missing"), FileMode::Read));
  EXPECT_FALSE(PlatformFile::Open(folder.Path(""), FileMode::Read));
  EXPECT_FALSE(PlatformFile::Open(path + '\0' + ".lrm", FileMode::Read));
  EXPECT_FALSE(PlatformFile::Delete(path + '\0'));
  EXPECT_FALSE(PlatformFile::ReadAll(path, 4));
  EXPECT_EQ(PlatformFile::ReadAll(path, 5), "12345");

  ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(PlatformFile::Open(folder.Path("pipe"), FileMode::Append));
  EXPECT_FALSE(PlatformFile::ReadAll(folder.Path("pipe"), 5));
}

TEST(PlatformFile, PositionsAndSizesExceed32Bits) {
  constexpr int64_t kFar = int64_t{5} << 30;
  ScratchFolder folder;
  auto file = PlatformFile::Open(folder.Path("sparse"), FileMode::ReadWrite);
  ASSERT_EQ(file->Seek(kFar, SeekOrigin::Start), kFar);
  file->Write("xy");
  EXPECT_EQ(file->Size(), kFar + 2);
  EXPECT_EQ(PlatformFile::SizeOf(folder.Path("sparse")), kFar + 2);
  EXPECT_EQ(file->Seek(-1, SeekOrigin::End), kFar + 1);
  uint8_t buffer[8];
  ASSERT_EQ(file->Read(buffer), 1u);
  EXPECT_EQ(buffer[0], 'y');
  EXPECT_FALSE(file->Seek(-kFar - 3, SeekOrigin::Current));
  EXPECT_EQ(file->Tell(), kFar + 2);
}

TEST(PlatformFile, OnlyReplaceOverwrites) {
  ScratchFolder folder;
  const std::string a = folder.Write("a", "first");
  const std::string b = folder.Write("b", "second");
  EXPECT_FALSE(PlatformFile::Move(a, b));
  EXPECT_EQ(folder.Read("b"), "second");
  EXPECT_TRUE(PlatformFile::Replace(a, b));
  EXPECT_TRUE(PlatformFile::Move(b, a));
  EXPECT_EQ(folder.Read("a"), "first");
  EXPECT_FALSE(PlatformFile::Exists(b));
}

TEST(PlatformFile, AFailedReplacementLeavesTheOldContentsAndNoLitter) {
  ScratchFolder folder;
  const std::string path = folder.Write("store/data", "old");
  const std::vector<uint8_t> bytes(100, 'n');

  rlimit usual;
  getrlimit(RLIMIT_FSIZE, &usual);
  const rlimit fullDisk{50, usual.rlim_max};
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &fullDisk);
  const bool replaced = PlatformFile::ReplaceContents(path, bytes);
  setrlimit(RLIMIT_FSIZE, &usual);

  EXPECT_FALSE(replaced);
  EXPECT_EQ(folder.Read("store/data"), "old");
  EXPECT_TRUE(PlatformFile::ReplaceContents(path, bytes));
  EXPECT_EQ(folder.Read("store/data"), std::string(100, 'n'));
  EXPECT_EQ(PlatformDir::List(folder.Path("store")).size(), 1u);
}

mode_t PermissionsOf(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & ACCESSPERMS;
}

TEST(PlatformFile, NewFilesFollowTheUmaskAndOldOnesKeepTheirPermissions) {
  ScratchFolder folder;
  const std::vector<uint8_t> bytes{'x'};
  const auto program = [](PlatformFile& file) { return file.Write(std::vector<uint8_t>{'p'}) == 1; };
  const mode_t usual = umask(0);
  for (const mode_t mask : {022, 027, 077}) {
    umask(mask);
    const std::string name = folder.Path(std::to_string(mask));
    ASSERT_TRUE(PlatformFile::ReplaceContents(name + ".png", bytes));
    ASSERT_TRUE(PlatformFile::ReplaceContents(name + ".sol", bytes, PlatformFile::Readers::UserOnly));
    ASSERT_TRUE(PlatformFile::ReplaceProgram(name + ".run", program));
    EXPECT_EQ(PermissionsOf(name + ".png"), 0666 & ~mask) << mask;
    EXPECT_EQ(PermissionsOf(name + ".sol"), 0600u) << mask;
    EXPECT_EQ(PermissionsOf(name + ".run"), 0777 & ~mask) << mask;

    chmod((name + ".png").c_str(), 0640);
    chmod((name + ".run").c_str(), 0640);
    ASSERT_TRUE(PlatformFile::ReplaceContents(name + ".png", bytes));
    ASSERT_TRUE(PlatformFile::ReplaceProgram(name + ".run", program));
    EXPECT_EQ(PermissionsOf(name + ".png"), 0640u) << mask;
    EXPECT_EQ(PermissionsOf(name + ".run"), 0750u) << mask;
  }
  umask(usual);
}

TEST(PlatformFile, CreatesAndListsFolders) {
  ScratchFolder folder;
  EXPECT_TRUE(PlatformFile::CreateDirectoryPath(folder.Path("a/b/c.sol/")));
  EXPECT_FALSE(PlatformFile::CreateDirectoryPath(folder.Write("a/b/B.SOL", "")));
  EXPECT_FALSE(PlatformFile::CreateDirectoryPath(folder.Path("a/b/B.SOL/below")));
  folder.Write("a/b/other.txt", "");

  const auto entries = PlatformDir::List(folder.Path("a/b"), "*.sol");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "B.SOL");
  EXPECT_FALSE(entries[0].isFolder);
  EXPECT_TRUE(entries[1].isFolder);
  EXPECT_TRUE(PlatformDir::List(folder.Path("missing")).empty());
}

TEST(PlatformFile, TemporaryNamesAreNewFilesWithPresentTimes) {
  ScratchFolder folder;
  const auto name = PlatformFile::TempName();
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->starts_with(folder.Path("temp/lirra")));
  EXPECT_NE(name, PlatformFile::TempName());
  EXPECT_NEAR(PlatformFile::ModifiedTimeMs(*name).value(), Time::NowUtcMs(), 600'000);
  EXPECT_NEAR(PlatformFile::CreationTimeMs(*name).value(), Time::NowUtcMs(), 600'000);
}

}  // namespace
}  // namespace lirra
