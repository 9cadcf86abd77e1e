#include <gmock/gmock.h>

#include "host/desktop/virtual_desktop.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"

namespace lirra {
namespace {

constexpr const char* kDesktopFiles[] = {"/applications/lirra-player.desktop",
                                         "/mime/packages/lirra-player.xml",
                                         "/icons/hicolor/scalable/apps/lirra-player.svg"};

TEST(FileAssociations, FollowTheProgramAndKeepWhatTheUserChanged) {
  VirtualDesktop desktop;
  const std::string data = PlatformPaths::Current().appData;
  desktop.WriteFile(data + kDesktopFiles[0], "Exec=moved");
  desktop.WriteFile(data + kDesktopFiles[2], "my own icon");
  desktop.program = desktop.PathOf(R"(my "100%" $bin\/player)");
  desktop.Run({"install", "-D", LIRRA_PLAYER_PROGRAM, desktop.program});
  desktop.Launch();
  EXPECT_THAT(
      desktop.ReadFile(data + kDesktopFiles[0]),
      testing::HasSubstr("\nExec=\"" + desktop.PathOf(R"(my \\"100%%\\" \\$bin\\\\/player" %f)") + "\n"));
  EXPECT_THAT(desktop.ReadFile(data + kDesktopFiles[1]), testing::HasSubstr("*.tkm"));
  EXPECT_EQ(desktop.ReadFile(data + kDesktopFiles[2]), "my own icon");
}

TEST(FileAssociations, AnInstallationLaysDownTheSameFiles) {
  VirtualDesktop desktop;
  desktop.Run({LIRRA_CMAKE_PROGRAM, "--install", LIRRA_BUILD_FOLDER, "--prefix", desktop.PathOf("usr")});
  desktop.program = desktop.PathOf("usr/bin/lirra-player");
  desktop.Launch();
  for (const std::string name : {kDesktopFiles[1], kDesktopFiles[2]}) {
    EXPECT_NE(desktop.ReadFile("usr/share" + name), "");
    EXPECT_EQ(desktop.ReadFile("usr/share" + name),
              desktop.ReadFile(PlatformPaths::Current().appData + name));
  }
  EXPECT_THAT(desktop.ReadFile(std::string("usr/share") + kDesktopFiles[0]),
              testing::HasSubstr("\nExec=lirra-player %f\n"));
  EXPECT_TRUE(PlatformFile::Exists(desktop.PathOf("usr/share/man/man1/lirra-player.1")));
}

}  // namespace
}  // namespace lirra
