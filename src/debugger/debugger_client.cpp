// The beginning and the end of a session, its share of each frame, and the notices of faults.
#include "debugger/debugger_client.h"

#include <utility>

#include "debugger/commands/playback.h"
#include "debugger/inspection/focus_properties.h"
#include "debugger/inspection/object_table.h"
#include "debugger/inspection/watch_list.h"
#include "debugger/link/debug_buffer.h"
#include "debugger/link/debug_link.h"
#include "debugger/link/protocol.h"
#include "debugger/symbols/movie_roster.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/display_object.h"

namespace lirra {
namespace {

constexpr char kLocalDebuggerAddress[] = "127.0.0.1";

std::string BasePathOf(const DisplayObject* clip) {
  if (!clip) return "?";
  std::string path;
  for (; clip->Parent() && clip->Parent() != clip->GetDisplay().root; clip = clip->Parent()) {
    path.insert(0, "." + (clip->Name().IsNonEmptyAtom() ? clip->Name().ToUtf8() : "?"));
  }
  return "_level" + std::to_string(clip->timeline ? clip->timeline->depth : clip->depth) + path;
}

std::pair<DebugOutMessage, DebugBuffer> ComposeNotice(DebugNotice notice, const DisplayObject* base,
                                                      std::string_view text) {
  using enum DebugOutMessage;
  switch (notice) {
    case DebugNotice::TargetNotFound:
      return {TargetNotFound, DebugBuffer().Text("Target not found: Target=\"" + std::string(text) +
                                                 "\" Base=\"" + BasePathOf(base) + '"')};
    case DebugNotice::RecursionLimit: return {RecursionLimit, {}};
    case DebugNotice::WithRefused: return {WithTargetInvalid, {}};
    case DebugNotice::LookupLimit: return {LookupLimit, {}};
    case DebugNotice::LoadFailure: return {LoadFailed, DebugBuffer().Text(text)};
    case DebugNotice::Exception: return {Exception, DebugBuffer().U32(0).Text(text)};
    case DebugNotice::ScriptStuck: return {ScriptStuck, {}};
    case DebugNotice::Warning: break;
  }
  return {ConsoleError, DebugBuffer().Text(text.substr(0, text.find_last_not_of("\r\n") + 1))};
}

}  // namespace

DebuggerClient::DebuggerClient(Player& owner)
    : player(owner),
      link_(std::make_unique<DebugLink>(owner)),
      movies_(std::make_unique<MovieRoster>()),
      objects_(std::make_unique<ObjectTable>(owner)),
      watches_(std::make_unique<WatchList>()),
      focus_(std::make_unique<FocusProperties>(*this)) {}

DebuggerClient::~DebuggerClient() = default;

void DebuggerClient::SetPassword(std::string_view digest) {
  if (password_ == digest) return;
  password_ = digest;
  if (!movies_->Tracked().empty() && movies_->HaveTrackedMoviesLoaded()) Connect();
}

bool DebuggerClient::Connect() {
  if (active_ || !password_ || player.shuttingDown) return false;
  reconnect_ = false;
  const std::optional<std::string> address = ChooseAddress();
  // Loads go on while the user is asked, and the end of one may have begun a session.
  if (active_) return false;
  if (!address) {
    Disconnect();
    return false;
  }
  SetActive(true);
  link_->Connect(*address, port, connectTimeoutMs) ? BeginSession() : OnConnectFailed();
  return true;
}

std::optional<std::string> DebuggerClient::ChooseAddress() {
  if (localhost_) return kLocalDebuggerAddress;
  std::optional<std::string> address;
  player.CallOnWindowThread([&] { address = player.AskDebuggerAddress(); });
  return address;
}

void DebuggerClient::SetActive(bool active) {
  active_ = active;
  player.run.debuggerActive = IsActive();
}

void DebuggerClient::BeginSession() {
  connected_ = true;
  menuEnabled_ = menuChecked_ = 0;
  focus_->SetObject(0);
  player.MarkDebugRunPending();
  SendInitialState();
  LoadMissingSymbols();
  if (!player.waitingForScriptThread) player.UpdateViewTransform();
}

// After an attempt on this machine the user gets to name another, and scripts wait for that too.
void DebuggerClient::OnConnectFailed() {
  SetActive(false);
  reconnect_ = std::exchange(localhost_, false);
  if (reconnect_) return;
  connectFailed_ = true;
  Disconnect();
}

void DebuggerClient::SendInitialState() {
  Send(DebugOutMessage::ContentVersion, DebugBuffer().U32(player.CurrentContentVersion()));
  Send(DebugOutMessage::Param, DebugBuffer().Text("movie").Text(player.rootMovie->url.TextWithoutUserInfo()));
  // It is the debugger that checks the password.
  Send(DebugOutMessage::Param, DebugBuffer().Text("password").Text(*password_));
  SendGlobals();
  for (Movie* movie : movies_->Tracked()) SendScripts(*movie);
  for (Movie* movie : movies_->Tracked()) SendBreakpoints(*movie);
  Send(DebugOutMessage::Processed);
  SendDebugIdState();
}

void DebuggerClient::Detach() {
  Send(DebugOutMessage::Exit);
  Disconnect();
}

void DebuggerClient::Disconnect() {
  link_->Drop();
  SetActive(false);
  connected_ = frameWait_ = false;
  Continue();
  player.ReleaseDebugWait();
}

void DebuggerClient::ClearTables() {
  objects_->UnlistAll();
  watches_->Clear();
  for (Movie* movie : movies_->Tracked()) movie->ClearDebugTables();
  movies_->UntrackAll();
  suspension.movie = {};
}

bool DebuggerClient::OnFrame() {
  if (connected_) DrainInbound();
  if (reconnect_) Connect();
  if (std::exchange(connectFailed_, false)) player.ShowDebuggerConnectFailed();
  if (!connected_) return false;
  SendMenuState();
  focus_->SendChanges();
  return frameWait_;
}

void DebuggerClient::DrainInbound() {
  // Only what has come so far, so that no flood of messages can keep the window from its own.
  for (size_t left = link_->QueuedCount(); left > 0; --left) {
    const std::optional<DebugMessage> message = link_->Take();
    if (!message) break;
    HandleMessage(message->type, message->payload);
  }
  if (link_->IsExhausted()) Disconnect();
  // A getter that the debugger ran may have emptied the player, and could not let the stopped script go then.
  if (player.abortScripts && !player.frame.rootMovieStarted) player.ReleaseDebugWait();
}

void DebuggerClient::SendMenuState() {
  const Playback::MenuWords menu = Playback::MenuState(player);
  if (menu.enabled == menuEnabled_ && menu.checked == menuChecked_) return;
  menuEnabled_ = menu.enabled;
  menuChecked_ = menu.checked;
  Send(DebugOutMessage::MenuState, DebugBuffer().U32(menu.enabled).U32(menu.checked));
}

void DebuggerClient::SendFrameDone() {
  if (connected_ && !std::exchange(frameWait_, true)) Send(DebugOutMessage::FrameDone);
}

void DebuggerClient::Send(DebugOutMessage type) { Send(type, DebugBuffer()); }

void DebuggerClient::Send(DebugOutMessage type, const DebugBuffer& payload) {
  if (connected_) link_->Send(type, payload.Span());
}

void DebuggerClient::SendTrace(std::string_view text) {
  if (connected_) Send(DebugOutMessage::Trace, DebugBuffer().Text(text));
}

void DebuggerClient::SendNotice(DebugNotice notice, const DisplayObject* base, std::string_view text) {
  if (!active_ || (notice == DebugNotice::Warning && !options.consoleErrors)) return;
  const auto [type, payload] = ComposeNotice(notice, base, text);
  Send(type, payload);
  if (!options.breakOnFault || evaluating_) return;
  RequestSuspend(SuspendReason::Fault);
  if (notice != DebugNotice::LoadFailure) SuspendNow();
}

}  // namespace lirra
