// The player's side of a session with a remote debugger: the rest of the player reports to it, and it
// performs what the debugger asks. docs/debugger.md describes the messages.
//
// It belongs to whichever thread runs player code, so nothing here is locked. Without a debugger every report
// does nothing; hot paths ask IsActive or IsConnected first, which costs them one load.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "debugger/commands/debug_options.h"
#include "player/movie/shared_ref.h"
#include "script/objects/property_slot.h"

namespace lirra {

class DebugBuffer;
class DebugLink;
class DisplayObject;
class FocusProperties;
class Movie;
class MovieRoster;
class ObjectTable;
class Player;
class ScriptObject;
class WatchList;
enum class DebugOutMessage : uint32_t;
enum class StepMode;

enum class DebugNotice {
  TargetNotFound,
  RecursionLimit,
  WithRefused,
  LookupLimit,
  LoadFailure,
  Exception,
  ScriptStuck,
  Warning,
};

// The debugger is sent these numbers.
enum class SuspendReason : uint16_t { None, Breakpoint, Watch, Fault, Request, Step, BreakAction };

// Bits of a watch's first word.
enum class WatchAccess : uint16_t { Read = 1, Write = 2 };

struct Suspension {
  SuspendReason reason = SuspendReason::None;
  bool requested = false;  // Scripts are to stop where the next line starts.
  SharedRef<Movie> movie;  // Whose code stopped last, until the debugger continues.
};

class DebuggerClient {
 public:
  static constexpr int kDebugPort = 7935;

  explicit DebuggerClient(Player& player);
  ~DebuggerClient();

  Player& player;
  int port = kDebugPort;
  int connectTimeoutMs = 5000;
  DebugOptions options;
  Suspension suspension;

  // ---- The session -------------------------------------------------------------------------------------

  // Both come from the root movie. Only one that has a password, even an empty one, can be debugged.
  void SetLocalhostMode(bool on) { localhost_ = on; }
  void SetPassword(std::string_view digest);
  bool HasPassword() const { return password_.has_value(); }

  // False when no attempt was made, as when the user names no address.
  bool Connect();
  // Both end the session and let a stopped script go on. The first tells the debugger.
  void Detach();
  void Disconnect();
  // From the attempt to connect on.
  bool IsActive() const { return kHooked && active_; }
  bool IsConnected() const { return kHooked && connected_; }
  // Forgets all movies, objects and watches.
  void ClearTables();

  // Serves the link. True while frames are held, because the debugger has not acknowledged the last one.
  bool OnFrame();
  void SendFrameDone();
  void AcknowledgeFrame() { frameWait_ = false; }

  void Send(DebugOutMessage type);
  void Send(DebugOutMessage type, const DebugBuffer& payload);
  void SendTrace(std::string_view text);
  // A fault. The script may be stopped in here, for as long as the debugger likes.
  void SendNotice(DebugNotice notice, const DisplayObject* base = nullptr, std::string_view text = {});
  void EnableConsoleErrors() { options.consoleErrors = true; }

  // ---- Commands (commands/) ----------------------------------------------------------------------------

  // A message of unknown type, or one too short for its fields, is ignored.
  void HandleMessage(uint32_t type, std::span<const uint8_t> payload);
  void HandleXmlCommand(std::string_view text);

  // ---- Stopping and stepping ---------------------------------------------------------------------------

  void RequestSuspend(SuspendReason reason);
  void SendBreakAt(Movie& movie, uint32_t location);
  void SendBreakState();
  // Lets the stopped script go on. Nothing happens when there is none.
  void Step(StepMode mode);
  // Ends all stepping.
  void Continue();

  // ---- Movies (symbols/) -------------------------------------------------------------------------------

  // A movie is held back from the first of these to the second, while its symbols load. The second is false
  // for one that was unloaded meanwhile.
  void TrackMovie(Movie& movie);
  bool UntrackMovie(Movie& movie);
  bool HoldsMovie(const Movie& movie) const;
  void LoadSymbols(std::span<const uint8_t> symbols, Movie& movie);
  // Also when the load failed.
  void OnMovieLoaded(Movie& movie);
  // When it is emptied, and when it is disposed of.
  void ForgetMovie(Movie& movie);
  void ReportMovieIfListed(Movie& movie);
  // Tells the debugger, once, that a symbols file was made for another build of its movie.
  void SendDebugIdState();
  MovieRoster& Movies() { return *movies_; }

  // ---- Objects (inspection/) ---------------------------------------------------------------------------

  void SendGlobals();
  void SendNewObject(ScriptObject& object);
  // For one that is being destroyed.
  void SendRemoveObject(ScriptObject& object);
  void SendObjectMembers(ScriptObject& object);
  void SendPropertyValue(ScriptObject& object, ScriptValue name, ScriptValue value, SlotFlags flags);
  void SendPropertyValue(int32_t parentId, ScriptValue name, ScriptValue value, SlotFlags flags);
  void SendDeleteMember(ScriptObject& object, ScriptValue name);
  // Runs the object's getters, and sends what they give.
  void ReportWatchedProperties(ScriptObject& object);
  void SendPlacedObject(DisplayObject& object);
  void SendDisplayTree(DisplayObject& object);
  void NotifyClipRemoved(DisplayObject& object);
  // The locals of the code that starts to run; null when it ends.
  void SendTarget(ScriptObject* activation);

  // The slot is null for an inherited member.
  void CheckWatch(ScriptValue value, ScriptObject& object, ScriptValue name, const PropertySlot* slot,
                  WatchAccess access);
  // What a member that is just being made is watched for.
  WatchWords LookupMemberFlags(ScriptObject& object, ScriptValue name) const;
  // While CheckWatch looks for a member, no getter runs.
  bool InWatchCheck() const { return kHooked && inWatchCheck_; }
  // While scripts run for the debugger's sake: at once, on the thread in hand, and without stopping.
  bool InMembersDump() const { return kHooked && evaluating_; }

  ObjectTable& Objects() { return *objects_; }
  WatchList& Watches() { return *watches_; }
  FocusProperties& Focus() { return *focus_; }

 private:
  friend class EvaluationScope;

  // A build without the hooks is the baseline of bench/debugger_bench.cpp.
#ifdef LIRRA_WITHOUT_DEBUGGER_HOOKS
  static constexpr bool kHooked = false;
#else
  static constexpr bool kHooked = true;
#endif

  std::optional<std::string> ChooseAddress();
  void BeginSession();
  void OnConnectFailed();
  void SendInitialState();
  void DrainInbound();
  void SendMenuState();
  void SuspendNow();
  void LoadMissingSymbols();
  void SendScripts(Movie& movie);
  void SendBreakpoints(Movie& movie);
  bool ReportsObjects() const { return connected_ && !options.squelch; }
  // The interpreter's run state keeps a copy, which it asks with the other states that stop the frame switch.
  void SetActive(bool active);

  bool active_ = false;
  bool connected_ = false;
  bool evaluating_ = false;
  bool inWatchCheck_ = false;
  bool localhost_ = false;
  bool frameWait_ = false;
  bool debugIdSent_ = false;
  // These two are acted on at the next frame.
  bool reconnect_ = false;
  bool connectFailed_ = false;
  int getterReportNesting_ = 0;
  uint32_t menuEnabled_ = 0;
  uint32_t menuChecked_ = 0;
  std::optional<std::string> password_;

  const std::unique_ptr<DebugLink> link_;
  const std::unique_ptr<MovieRoster> movies_;
  const std::unique_ptr<ObjectTable> objects_;
  const std::unique_ptr<WatchList> watches_;
  const std::unique_ptr<FocusProperties> focus_;
};

}  // namespace lirra
