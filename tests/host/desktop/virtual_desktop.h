// A display of its own with a window manager, on which a test drives the real lirra-player with real input.
// The player's folders are temporary, its trace log is on, and its browser only notes what it is asked to
// open.
//
//   VirtualDesktop desktop;
//   desktop.PlayScript("onMouseDown = function () { trace(_xmouse); };");
//   desktop.Click(20, 10);
//   EXPECT_EQ(desktop.TakeTrace(1), "20\n");
//
// Everything happens in other processes, so whatever reads a result first waits for it, and gives up after a
// long while. With $LIRRA_SCREENSHOTS set to a folder, Screenshot saves pictures there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/desktop/child_process.h"
#include "support/test_player.h"

namespace lirra {

class VirtualDesktop : public TestHome {
 public:
  static constexpr Point kScreenSize{1024, 768};
  static constexpr std::string_view kMainTitle = "Lirra Player Wanderly";

  VirtualDesktop();
  ~VirtualDesktop();

  // ---- The player ----

  // Only starts it, after ending the last one.
  void Spawn(const std::vector<std::string>& arguments);
  // These return when its window has the keyboard. The window is in the screen's corner, without a frame.
  void Launch(const std::vector<std::string>& arguments = {});
  void Play(const build::Movie& movie);
  void PlayScript(const std::string& source);
  pid_t PlayerId() const { return player_->Id(); }
  // -1 when it does not end.
  int AwaitExit();

  std::string program = LIRRA_PLAYER_PROGRAM;
  std::vector<std::string> environment;  // Of every program that is started from now on.

  // ---- Input. Points are screen pixels from the stage's corner. ----

  // Runs a program on this display to its end, and returns what it printed.
  std::string Run(const std::vector<std::string>& words);
  // In xdotool's names, such as {"ctrl+o", "Return"}.
  void Keys(const std::vector<std::string>& keys);
  void Type(const std::string& text);
  void MoveMouse(int x, int y);
  void Click(int x, int y, int button = 1);
  // Opens the context menu there and waits for it.
  void OpenContextMenu(int x, int y);
  // Opens a menu of the bar by its access key and waits for it.
  void OpenMenu(char accessKey);

  // ---- Results ----

  static bool Await(const std::function<bool()>& condition);
  // The next so many lines of the trace log, each with a line feed.
  std::string TakeTrace(int lines);
  // Empty when it cannot be read.
  std::string ReadFile(std::string_view name) const;
  std::string PlayerOutput() const { return ReadFile("player.txt"); }
  // A line for each start of the browser, with every argument in brackets.
  std::string BrowserLog() const { return ReadFile("browser.txt"); }
  // 0xRRGGBB.
  uint32_t Pixel(int x, int y) const;
  bool AwaitPixel(int x, int y, uint32_t color) const;
  Point WindowSize();
  bool AwaitWindowSize(Point size);
  // Until a dialog of this title has the keyboard, or the main window has it again.
  bool AwaitDialog(std::string_view title);
  bool AwaitMainWindow();
  void Screenshot(const std::string& name) const;

  std::string mainWindow;  // Its id, for xdotool.
  int stageTop = 0;        // The height of the menu bar, which Play finds out.

 private:
  void StartDisplay();
  void PrepareHome();
  std::string ActiveWindow();
  void AwaitPopUp(const std::function<void()>& open);

  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> windowManager_;
  std::unique_ptr<ChildProcess> player_;
  const uint32_t* screen_ = nullptr;
  std::shared_ptr<void> screenMapping_;
  size_t traceTaken_ = 0;
};

}  // namespace lirra
