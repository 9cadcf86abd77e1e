// The player of the desktop program: the core, with its host operations carried out by the one window.
//
// Two rules keep the toolkit and the core apart. Events enter the core only through Enter, which turns them
// away while a dialog interrupts a script. And while a debugger is attached, scripts call the host from the
// debug worker, so an operation either posts its effect to the window thread, answers from atomic state, or
// goes through CallOnWindowThread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/numbers/fpu_control_guard.h"
#include "host/frame_timer.h"
#include "player/player.h"

namespace lirra {

class MainWindow;
class StageWidget;

class DesktopPlayer final : public Player {
 public:
  explicit DesktopPlayer(PlatformSettings& platform);
  ~DesktopPlayer() override;

  // Shows the window, with the movie that the command line names or else the one in the program's own file.
  void Start(std::string_view argument);
  // A path or a URL that the user has chosen.
  void OpenMovie(std::string_view location);
  void CloseMovie();
  void Quit();

  template <typename Work>
  void Enter(Work&& work) {
    if (interruptions_ > 0) return;
    const FpuControlGuard guard;
    work();
    TickSoon();
  }
  // For whatever an event has left to the next tick.
  void TickSoon() { timer_.Wake(); }

  // A projector is a copy of the program that carries its movie, and plays no other.
  bool IsProjector() const { return projector_; }
  bool TrapsAllKeys() const { return trapAllKeys_; }
  void ChooseProjectorFile();

  // ---- Window and timer (desktop_player.cpp) ----

  bool HasFocus() override;
  Rect GetClientRect() override;
  Rect GetVisibleRect() override { return GetClientRect(); }
  void ResizeWindow(int width, int height) override;
  void InvalidateWindow(const Rect& area) override;
  void BlitToWindow(const DibBitmap& bitmap, const Rect& area) override;
  void FillBackground(const Rect& area, uint32_t color) override;
  bool SetCursorKind(CursorKind kind) override;
  void UpdateCursorPoint() override;
  bool GetKeyStateIfFocused(int virtualKey) override;
  bool GetKeyToggleIfFocused(int virtualKey) override;
  int DoubleClickMs() override;
  bool HostStartFrameTimer(int periodMs, int caretIntervalMs) override;
  void HostStopFrameTimer() override;

  // ---- Commands, system, clipboard and input method (desktop_services.cpp) ----

  bool HandleHostCommand(std::string_view command, std::string_view argument) override;
  bool OpenUrlInBrowser(std::string_view url, std::string_view target, std::string_view query) override;
  bool IsReservedMenuCaption(std::u16string_view caption) override;
  void NoteWarning(Warning warning, std::span<const FormatArgument> arguments) override;
  SystemFacts GetSystemFacts(int version) override;
  void ResetBaseString() override { baseText = "."; }
  std::optional<std::string> ReadClipboard() override;
  void WriteClipboard(std::string_view text) override;
  void ImeSetCompositionWindow(Point caret, int lineHeight) override;
  bool ImeGetEnabled() override;
  bool ImeSetEnabled(bool enabled) override;
  // The toolkit neither tells nor sets the conversion mode, and cannot be given a text to compose.
  std::optional<std::string> ImeGetConversionMode() override { return "UNKNOWN"; }
  bool ImeDoConversion() override;

  // ---- Dialogs (desktop_dialogs.cpp) ----

  bool ShowSlowScriptBox() override;
  bool ShowPrintDialog(PrintRequest& request) override;
  SecurityAnswer ShowSecurityDialog(const SecurityQuestion& question) override;
  std::vector<std::string> BrowseForFiles(const FileChoice& choice) override;
  void StartBrowseForFiles(const FileChoice& choice, const FilesChosen& done) override;
  std::optional<std::string> BrowseForFolder() override;
  std::optional<std::string> AskDebuggerAddress() override;
  void ShowDebuggerConnectFailed() override;

 private:
  // Runs the work at once on the window thread, and posts it there from any other.
  void OnWindowThread(std::function<void()> work);
  // Runs a modal dialog that the core waits for, perhaps in the middle of a script.
  void Interrupt(const std::function<void()>& dialog);
  StageWidget& Stage();
  FrameTimer::Outlook Tick();
  void DeliverEvents();
  // Until the user's movie has a frame to show, or the window has said why it has none.
  void FollowOpening();
  void TellFailure(std::string_view lead, const std::string& location, std::string_view reason);
  void LoadAppendedMovie();

  FrameTimer timer_;
  std::unique_ptr<MainWindow> window_;

  struct Opening {
    std::string location;                // As the user may be shown it.
    std::optional<std::string> warning;  // The first that came meanwhile.
  };
  std::optional<Opening> opening_;
  Point screenSize_;
  int interruptions_ = 0;
  bool projector_ = false;
  bool paintRequested_ = false;  // The window has areas to paint. Only the window's thread uses it.
  std::atomic<bool> trapAllKeys_ = false;
};

}  // namespace lirra
