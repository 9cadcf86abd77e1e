#include "headless/headless_player.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "debugger/debugger_client.h"
#include "foundation/numbers/fpu_control_guard.h"
#include "foundation/pixels/dib_bitmap.h"
#include "foundation/tasks/io_task_registry.h"
#include "foundation/text/c_str.h"
#include "net/loads/load_stream.h"
#include "platform/event_queue.h"
#include "player/display/display.h"
#include "player/loading/load_request.h"
#include "player/settings/platform_settings.h"
#include "sound/sound_mixer.h"
#include "stream/shared_objects/shared_object_list.h"

namespace lirra {
namespace {

// A movie may claim any size; no screen is larger than this.
constexpr int kMaxWindowSide = 4096;
// How long a tick takes while no frame timer runs.
constexpr int kIdlePeriodMs = 10;
// A frame that is this late is not coming.
constexpr int64_t kOverdueMs = 60000;

// A load whose bytes the host supplies.
class HostFedStream : public LoadStream {
 public:
  using LoadStream::LoadStream;

  bool Start() override { return CheckUrl(url.text) && Open(); }
};

}  // namespace

struct HeadlessEnvironment::Shared {
  std::optional<VirtualClock> clock;
  PlatformSettings settings;
};

HeadlessEnvironment::HeadlessEnvironment(bool realtime) {
  static std::weak_ptr<Shared> current;
  shared_ = current.lock();
  if (shared_) return;
  current = shared_ = std::make_shared<Shared>();
  if (!realtime) shared_->clock.emplace();
}

HeadlessEnvironment::~HeadlessEnvironment() = default;

HeadlessPlayer::HeadlessPlayer(HeadlessOptions options)
    : HeadlessEnvironment(options.realtime),
      Player(shared_->settings),
      options_(std::move(options)),
      windowSize_(options_.windowSize) {
  if (options_.reportWarnings) settings.config.errorReportingEnable = true;
  settings.localFlags.SetSandboxing(options_.sandboxLocalMovies);
  if (!options_.useSoundDevice) settings.Mixer().DisconnectDevice();
}

HeadlessPlayer::~HeadlessPlayer() {
  shuttingDown = true;
  // Saving XML runs a script, which only a host can stop.
  sharedObjects->CloseAll();
}

void HeadlessPlayer::PrepareForMovie() {
  quit_ = false;
  display->ResetBackground();
}

bool HeadlessPlayer::Open(std::string_view pathOrUrl) {
  const FpuControlGuard guard;
  PrepareForMovie();
  OpenMovieUrl(pathOrUrl, false);
  while (!frame.rootMovieStarted && !quit_ && settings.IoTasks().HasWorkOutstanding()) Tick();
  settings.Events()->DeliverPending();
  return frame.rootMovieStarted || quit_;
}

bool HeadlessPlayer::Load(std::span<const uint8_t> bytes, std::string_view url) {
  BeginLoad(url, std::ssize(bytes));
  Feed(bytes);
  EndLoad();
  return frame.rootMovieStarted || quit_;
}

void HeadlessPlayer::BeginLoad(std::string_view url, int64_t totalSize) {
  PrepareForMovie();
  baseUrl.SetFromText(url);
  PrepareForRootMovie();
  LoadRequest request;
  auto* stream = new HostFedStream(*this);  // The task registry owns it.
  fedStream_ = stream->Id();
  stream->Setup(baseUrl, request, ScriptValue::FromSmallInt(0), std::nullopt, true);
  if (stream->Start()) stream->SetTotalSize(totalSize);
}

LoadStream* HeadlessPlayer::FedStream() const {
  return static_cast<LoadStream*>(settings.IoTasks().FindLive(fedStream_));
}

void HeadlessPlayer::Feed(std::span<const uint8_t> bytes) {
  if (LoadStream* stream = FedStream()) stream->OnData(bytes);
}

void HeadlessPlayer::EndLoad() {
  if (LoadStream* stream = FedStream()) stream->OnComplete();
}

void HeadlessPlayer::Tick() {
  const int period = tickPeriod_ > 0 ? tickPeriod_ : kIdlePeriodMs;
  PassTime(period);
  if (!options_.useSoundDevice) MixSound(period);
  settings.Events()->DeliverPending();
  // A window that was told to redraw is painted once the events posted to it are handled, before the
  // frame timer fires again. So the first frame, which runs as the movie's data arrives, is drawn before
  // the second begins.
  if (std::exchange(paintRequested_, false)) RepaintDirtyRects();
  if (tickPeriod_ > 0 || frame.quitPending) DoFrame();
}

void HeadlessPlayer::PassTime(int milliseconds) {
  // Virtual time must not run away from a peer that answers in real time.
  if (shared_->clock && settings.IoTasks().HasWorkOutstanding())
    settings.Events()->WaitForEvent(milliseconds);
  Stall(milliseconds);
}

void HeadlessPlayer::Stall(int64_t milliseconds) {
  if (shared_->clock) {
    shared_->clock->Advance(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

// The sound is mixed whether or not it is kept: stream sounds drive their timelines by it.
void HeadlessPlayer::MixSound(int milliseconds) {
  const auto samplesAt = [](int64_t ms) { return static_cast<size_t>(ms * 44100 / 1000 * 2); };
  const size_t count = samplesAt(mixedMs_ + milliseconds) - samplesAt(mixedMs_);
  mixedMs_ += milliseconds;
  const size_t kept = sound.size();
  sound.resize(kept + count);
  settings.Mixer().PullOutput(std::span(sound).subspan(kept));
  if (options_.recordSound && options_.onSound) options_.onSound(sound);
  if (!options_.recordSound || options_.onSound) sound.clear();
}

bool HeadlessPlayer::RunFrames(int64_t count) {
  const int64_t goal = frame.framesRun + count;
  while (frame.framesRun < goal && !quit_) {
    Tick();
    if (HasComeToRest()) break;
  }
  return frame.framesRun >= goal;
}

// A stream sound that waits for the rest of a truncated movie holds up the frames for good.
bool HeadlessPlayer::HasComeToRest() {
  if (frame.quitPending || settings.IoTasks().HasWorkOutstanding() || debugger->IsActive()) return false;
  return tickPeriod_ == 0 || Clock::NowMs() - frame.nextFrameTime > kOverdueMs;
}

void HeadlessPlayer::RunFor(int64_t milliseconds) {
  const int64_t end = Clock::NowMs() + milliseconds;
  while (Clock::NowMs() < end && !quit_) Tick();
}

Rect HeadlessPlayer::GetClientRect() {
  return windowSize_ ? Rect{0, windowSize_->x, 0, windowSize_->y} : Rect::Empty();
}

void HeadlessPlayer::InvalidateWindow(const Rect&) { paintRequested_ = true; }

void HeadlessPlayer::ResizeWindow(int width, int height) {
  if (!options_.windowSize) ApplyWindowSize({width, height});
}

void HeadlessPlayer::SetWindowSize(Point size) {
  options_.windowSize = size;
  ApplyWindowSize(size);
}

void HeadlessPlayer::ApplyWindowSize(Point size) {
  windowSize_ = Point{std::clamp(size.x, 1, kMaxWindowSide), std::clamp(size.y, 1, kMaxWindowSide)};
  DropBackBuffer();
  UpdateViewTransform();
}

Picture HeadlessPlayer::Capture() {
  const bool draws = std::exchange(options_.draw, true);
  const bool drawn = EnsureBackBuffer(true);
  options_.draw = draws;
  if (!drawn || !backBuffer) return {};
  Picture picture{backBuffer->Width(), backBuffer->Height(), {}};
  picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (const uint32_t pixel : std::span(backBuffer->Row32(y), picture.width))
      picture.pixels.push_back(pixel | 0xFF000000);
  }
  return picture;
}

bool HeadlessPlayer::HostStartFrameTimer(int periodMs, int) {
  tickPeriod_ = periodMs;
  return true;
}

bool HeadlessPlayer::HandleHostCommand(std::string_view command, std::string_view argument) {
  hostCommands.emplace_back(command);
  if (!argument.empty()) hostCommands.back().append(" ").append(argument);
  if (!CStr::EqualsNoCase(command, kQuitCommand)) return false;
  quit_ = true;
  return true;
}

bool HeadlessPlayer::OpenUrlInBrowser(std::string_view url, std::string_view, std::string_view query) {
  openedUrls.emplace_back(url);
  if (!query.empty()) openedUrls.back().append("?").append(query);
  return true;
}

void HeadlessPlayer::WriteTrace(std::string_view line) {
  if (options_.onTrace) return options_.onTrace(line);
  traces.emplace_back(line);
}

void HeadlessPlayer::WriteWarning(std::string_view line) {
  if (options_.onWarning) return options_.onWarning(line);
  warnings.emplace_back(line);
}

}  // namespace lirra
