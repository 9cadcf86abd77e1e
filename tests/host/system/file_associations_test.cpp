#include <gmock/gmock.h>

#include "host/desktop/virtual_desktop.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"

namespace lirra {
namespace {

constexpr const char* kDesktopFiles[] = {"/applications/lirra-player.desktop",
                                         "/mime/packages/lirra-player.xml",
                                         "/icons/hicolor/scalable/apps/lirra-player.svg"};

std::vector<std::string> EntriesOf(const std::string& data) {
  std::vector<std::string> names;
  for (const PlatformDir::Entry& entry : PlatformDir::List(data + "/applications", "*.desktop"))
    names.push_back(entry.name);
  return names;
}

TEST(FileAssociations, AProgramThatIsNotInstalledHasAnEntryOfItsOwnThatGoesWithIt) {
  VirtualDesktop desktop;
  const std::string data = PlatformPaths::Current().appData;
  desktop.WriteFile(data + kDesktopFiles[0], "Exec=moved");
  desktop.WriteFile(data + kDesktopFiles[2], "my own icon");
  // What a build of the past wrote, for a program that has gone.
  desktop.WriteFile(data + "/applications/lirra-player-0123456789abcdef.desktop",
                    "[Desktop Entry]\nTryExec=" + desktop.PathOf("gone") + "\nExec=\"gone\" %u\n");
  desktop.program = desktop.PathOf(R"(my "100%" $bin\/player)");
  desktop.Run({"install", "-D", LIRRA_PLAYER_PROGRAM, desktop.program});
  desktop.Launch();
  const std::vector<std::string> entries = EntriesOf(data);
  ASSERT_THAT(entries, testing::ElementsAre(testing::MatchesRegex("lirra-player-[0-9a-f]{16}\\.desktop"),
                                            "lirra-player.desktop"));
  const std::string entry = desktop.ReadFile(data + "/applications/" + entries[0]);
  EXPECT_THAT(entry,
              testing::HasSubstr("\nName=Lirra Player (" + desktop.PathOf(R"(my "100%" $bin\\)") + ")\n"));
  EXPECT_THAT(entry, testing::HasSubstr("\nTryExec=" + desktop.PathOf(R"(my "100%" $bin\\/player)") + "\n"));
  EXPECT_THAT(entry, testing::HasSubstr("\nExec=\"" +
                                        desktop.PathOf(R"(my \\"100%%\\" \\$bin\\\\/player" %u)") + "\n"));
  EXPECT_EQ(desktop.ReadFile(data + kDesktopFiles[0]), "Exec=moved");
  EXPECT_THAT(desktop.ReadFile(data + kDesktopFiles[1]), testing::HasSubstr("*.tkm"));
  EXPECT_EQ(desktop.ReadFile(data + kDesktopFiles[2]), "my own icon");

  // Another player clears away what the one that has gone left, but no entry that the user has changed.
  desktop.Launch();
  PlatformFile::Delete(desktop.program);
  desktop.program = LIRRA_PLAYER_PROGRAM;
  desktop.WriteFile(data + kDesktopFiles[0],
                    "[Desktop Entry]\nExec=\"" + desktop.PathOf("old/player") + "\" %f\n");
  desktop.Launch();
  EXPECT_THAT(EntriesOf(data),
              testing::ElementsAre(testing::AllOf(
                  testing::MatchesRegex("lirra-player-[0-9a-f]{16}\\.desktop"), testing::Ne(entries[0]))));
}

TEST(FileAssociations, AnInstallationLaysDownTheSameFiles) {
  VirtualDesktop desktop;
  desktop.Run({LIRRA_CMAKE_PROGRAM, "--install", LIRRA_BUILD_FOLDER, "--prefix", desktop.PathOf("usr")});
  desktop.program = desktop.PathOf("usr/bin/lirra-player");
  desktop.Launch();
  const std::string data = PlatformPaths::Current().appData;
  for (const std::string name : {kDesktopFiles[1], kDesktopFiles[2]}) {
    EXPECT_NE(desktop.ReadFile("usr/share" + name), "");
    EXPECT_EQ(desktop.ReadFile("usr/share" + name), desktop.ReadFile(data + name));
  }
  EXPECT_THAT(desktop.ReadFile(std::string("usr/share") + kDesktopFiles[0]),
              testing::HasSubstr("\nExec=lirra-player %u\n"));
  // The installed program takes the entry's own name, and gives the desktop its whole path.
  EXPECT_THAT(EntriesOf(data), testing::ElementsAre("lirra-player.desktop"));
  EXPECT_THAT(desktop.ReadFile(data + kDesktopFiles[0]),
              testing::HasSubstr("\nExec=\"" + desktop.PathOf("usr/bin/lirra-player") + "\" %u\n"));
  EXPECT_TRUE(PlatformFile::Exists(desktop.PathOf("usr/share/man/man1/lirra-player.1")));
}

}  // namespace
}  // namespace lirra
