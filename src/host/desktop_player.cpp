#include "host/desktop_player.h"

#include <unistd.h>
#include <QApplication>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "foundation/tasks/io_task_registry.h"
#include "foundation/text/c_str.h"
#include "foundation/text/str_buf.h"
#include "host/menus/recent_movies.h"
#include "host/qt_types.h"
#include "host/system/program_file.h"
#include "host/window/main_window.h"
#include "platform/event_queue.h"
#include "platform/platform_file.h"
#include "platform/process.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"

namespace lirra {
namespace {

// As the location may be shown and stored: good from any working folder, and without a password.
std::string PresentableLocation(std::string_view location) {
  Url url;
  url.SetFromText(location);
  return url.IsLocalFile() ? url.path : url.TextWithoutUserInfo();
}

// The player loads these; any other that the user names with "://" would otherwise be taken as a file.
std::optional<std::string> UnloadedScheme(std::string_view location) {
  const size_t end = location.find("://");
  if (end == location.npos || end == 0) return std::nullopt;
  const std::string_view scheme = location.substr(0, end);
  const bool isScheme =
      CStr::IsAsciiLetter(scheme[0]) && std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return CStr::IsAsciiLetter(c) || CStr::IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
      });
  if (!isScheme) return std::nullopt;
  for (const std::string_view loaded : {"http", "https", "ftp", "file"}) {
    if (CStr::EqualsNoCase(scheme, loaded)) return std::nullopt;
  }
  return std::string(scheme) + ":";
}

// The line that tells of a failure already says that something went wrong.
std::string_view WithoutWarningLead(std::string_view text) {
  for (const std::string_view lead : {"Warning: ", "-- "}) {
    if (text.starts_with(lead)) return text.substr(lead.size());
  }
  return text;
}

// For a location that came to nothing without a warning.
std::string ReasonNotOpened(const std::string& location) {
  if (!location.starts_with('/')) return "nothing arrived";
  if (!PlatformFile::Exists(location)) return "there is no such file";
  if (PlatformFile::IsDirectory(location)) return "it is a folder";
  if (access(location.c_str(), R_OK) != 0) return "the file cannot be read";
  return "it is not a movie";
}

}  // namespace

DesktopPlayer::DesktopPlayer(PlatformSettings& platform)
    : Player(platform),
      timer_([this] { return Tick(); },
             [this] {
               if (focus.textFocus) Enter([this] { BlinkCaret(); });
             }),
      window_(std::make_unique<MainWindow>(*this)) {
  ResetBaseString();
  const QScreen& screen = *QGuiApplication::primaryScreen();
  screenSize_ = {screen.size().width(), screen.size().height()};
  settings.Events()->SetWakeUp([this] {
    QMetaObject::invokeMethod(
        window_.get(), [this] { DeliverEvents(); }, Qt::QueuedConnection);
  });
}

DesktopPlayer::~DesktopPlayer() {
  const FpuControlGuard guard;
  // The window still reports that it loses the focus as it goes.
  ++interruptions_;
  shuttingDown = true;
  ResetAll();
  settings.Events()->SetWakeUp(nullptr);
}

void DesktopPlayer::Start(std::string_view argument) {
  const FpuControlGuard guard;
  if (argument.empty()) LoadAppendedMovie();
  if (!projector_) {
    settings.localFlags.SetSandboxing(true);
    settings.localFlags.fixed = true;
    OpenMovie(argument);
  }
  window_->show();
}

void DesktopPlayer::LoadAppendedMovie() {
  std::optional<ProgramFile> program = ProgramFile::Open();
  if (!program) return;
  if (program->IsProjector()) {
    projector_ = true;
    settings.localFlags.SetSandboxing(false);
    program->PlayMovie(*this, Process::OwnPath());
  }
  if (program->HasFalseTrailer() || (projector_ && !rootMovie->HeaderParsed())) {
    std::fputs("lirra-player: the movie in this projector is damaged\n", stderr);
  }
}

void DesktopPlayer::OpenMovie(std::string_view location) {
  if (location.empty()) return;
  Stage().ShowNotice({});
  if (const std::optional<std::string> scheme = UnloadedScheme(location)) {
    return TellFailure("Cannot open ", std::string(location),
                       ": the player does not load " + *scheme + " URLs");
  }
  const std::string presentable = PresentableLocation(location);
  display->ResetBackground();
  opening_ = Opening{presentable, std::nullopt};
  OpenMovieUrl(location);
  RecentMovies::Record(ToQt(presentable));
  FollowOpening();
}

void DesktopPlayer::NoteWarning(Warning warning, std::span<const FormatArgument> arguments) {
  if (!opening_ || opening_->warning || QThread::currentThread() != window_->thread()) return;
  StrBuf text;
  text.AppendFormatV(WarningText(warning), arguments);
  opening_->warning = std::string(WithoutWarningLead(text.Str()));
}

void DesktopPlayer::FollowOpening() {
  if (!opening_ || (rootMovie->framesLoaded < 1 && settings.IoTasks().HasLiveTasks())) return;
  const Opening opening = *std::exchange(opening_, std::nullopt);
  if (rootMovie->framesLoaded >= 1) return;
  if (rootMovie->HeaderParsed()) {
    return TellFailure("Cannot play ", opening.location, ": the file ends before the movie's first frame");
  }
  TellFailure("Cannot open ", opening.location,
              " as a movie: " + opening.warning.value_or(ReasonNotOpened(opening.location)));
}

void DesktopPlayer::TellFailure(std::string_view lead, const std::string& location, std::string_view reason) {
  std::string line = std::string(lead).append(location).append(reason);
  Stage().ShowNotice(ToQt(line), ToQt(location));
  line[0] = CStr::ToLowerAscii(line[0]);
  std::fprintf(stderr, "lirra-player: %s\n", line.c_str());
}

void DesktopPlayer::CloseMovie() {
  opening_.reset();
  Stage().ShowNotice({});
  ResetAll();
  display->ResetBackground();
  InvalidateWindow(GetClientRect());
}

// Whoever asks may be deep inside the player, so the end comes from the event loop.
void DesktopPlayer::Quit() {
  QMetaObject::invokeMethod(
      window_.get(), [] { QCoreApplication::exit(); }, Qt::QueuedConnection);
}

FrameTimer::Outlook DesktopPlayer::Tick() {
  Enter([this] {
    if (mouse.state == PointerState::Up && !Stage().underMouse()) PointerLeft(true);
    // What the window was told to redraw is drawn before the next frame, even when the toolkit has not
    // painted it yet (the first frame's timer may come before its paint, and a hidden window paints
    // nothing): until then a field cannot report its scrolling again.
    if (std::exchange(paintRequested_, false)) RepaintDirtyRects();
    DoFrame();
  });
  return {frame.nextFrameTime, HasWorkBetweenFrames()};
}

void DesktopPlayer::DeliverEvents() {
  Enter([this] {
    settings.Events()->DeliverPending();
    FollowOpening();
  });
}

void DesktopPlayer::OnWindowThread(std::function<void()> work) {
  if (QThread::currentThread() == window_->thread()) return work();
  QMetaObject::invokeMethod(window_.get(), std::move(work), Qt::QueuedConnection);
}

void DesktopPlayer::Interrupt(const std::function<void()>& dialog) {
  if (shuttingDown) return;
  CallOnWindowThread([&] {
    ++interruptions_;
    dialog();
    --interruptions_;
    Stage().update();
    // For the events whose wake-up was turned away meanwhile.
    QMetaObject::invokeMethod(
        window_.get(), [this] { DeliverEvents(); }, Qt::QueuedConnection);
  });
}

StageWidget& DesktopPlayer::Stage() { return window_->Stage(); }

bool DesktopPlayer::HasFocus() { return Stage().HasKeyboard(); }

Rect DesktopPlayer::GetClientRect() { return Stage().PixelBounds(); }

void DesktopPlayer::ResizeWindow(int width, int height) {
  OnWindowThread([this, width, height] { window_->SetClientSize({width, height}); });
}

void DesktopPlayer::InvalidateWindow(const Rect& area) {
  OnWindowThread([this, area] {
    paintRequested_ = true;
    Stage().Invalidate(area);
  });
}

// The toolkit lets a window be drawn only when it asks, so at any other time these two make it ask.
void DesktopPlayer::BlitToWindow(const DibBitmap& bitmap, const Rect& area) {
  if (!Stage().Blit(bitmap, area)) InvalidateWindow(area);
}

void DesktopPlayer::FillBackground(const Rect& area, uint32_t color) {
  if (!Stage().Fill(area, color)) InvalidateWindow(area);
}

bool DesktopPlayer::SetCursorKind(CursorKind kind) {
  OnWindowThread([this, kind] { Stage().ShowCursor(kind); });
  return true;
}

void DesktopPlayer::UpdateCursorPoint() {
  // The debug worker makes do with the point of the last mouse event.
  if (QThread::currentThread() == window_->thread()) mouse.position = Stage().NearestPointToCursor();
}

bool DesktopPlayer::GetKeyStateIfFocused(int virtualKey) {
  return HasFocus() && Stage().Keys().IsDown(virtualKey);
}

int DesktopPlayer::DoubleClickMs() { return QApplication::doubleClickInterval(); }

bool DesktopPlayer::GetKeyToggleIfFocused(int virtualKey) {
  return HasFocus() && Stage().Keys().IsToggled(virtualKey);
}

bool DesktopPlayer::HostStartFrameTimer(int periodMs, int caretIntervalMs) {
  OnWindowThread([this, periodMs, caretIntervalMs] { timer_.Start(periodMs, caretIntervalMs); });
  return true;
}

void DesktopPlayer::HostStopFrameTimer() {
  OnWindowThread([this] { timer_.Stop(); });
}

}  // namespace lirra
