#pragma once

// The player's side of the remote debugger.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "script/objects/property_slot.h"

namespace lirra {

class DisplayObject;
class Movie;
class Player;
class ScriptObject;
class ScriptValue;
struct PropertySlot;

enum class DebugNotice {
  TargetNotFound = 0,
  RecursionLimit = 1,
  WithRefused = 2,
  LookupLimit = 3,
  LoadFailure = 4,
  Exception = 5,
  ScriptStuck = 8,
  Warning = 9
};
enum class DebugTrace { Output = 1, UncaughtException = 3 };
enum class SuspendReason { None, Breakpoint, Watch, Fault, Request, Step, BreakAction };

enum class WatchAccess { Read = 1, Write = 2 };

class DebuggerClient {
 public:
  explicit DebuggerClient(Player& player);

  void Connect();
  void Detach(bool closeLink);
  void ClearTables();
  bool OnFrame();
  void SendFrameDone();
  bool HasPassword() const;
  void SetPassword(std::string_view digest);
  void SetLocalhostMode(bool on);
  void SendNotice(DebugNotice kind, DisplayObject* object, std::string_view text);
  void SendTrace(DebugTrace kind, std::string_view text);
  void SendTarget(ScriptObject* object);
  void SendGlobals();
  void CheckWatch(ScriptValue value, ScriptObject& object, ScriptValue name, PropertySlot* slot,
                  WatchAccess access);
  void RequestSuspend(SuspendReason reason);
  void SendNewObject(ScriptObject& object);
  void SendRemoveObject(ScriptObject& object);
  void SendObjectMembers(ScriptObject& object);
  void SendPropertyValue(ScriptObject& object, ScriptValue name, ScriptValue value, SlotFlags flags);
  void SendDeleteMember(ScriptObject& object, ScriptValue name);
  // What a member that is just being made is watched for.
  WatchWords LookupMemberFlags(ScriptObject& object, ScriptValue name);
  void EnableConsoleErrors();
  void ReportWatchedProperties(ScriptObject& object);
  void SendPlacedObject(DisplayObject& object);
  void SendDisplayTree(DisplayObject& object);
  void NotifyClipRemoved(DisplayObject& object);
  void TrackMovie(Movie& movie);
  void UntrackMovie(Movie& movie);
  // Whether the movie may not start yet, because it waits for its symbols or for the debugger.
  bool HoldsMovie(const Movie& movie) const;
  void ForgetMovie(Movie& movie);
  void ReportMovieIfListed(Movie& movie);
  void OnMovieLoaded(Movie& movie);
  void LoadSymbols(std::span<const uint8_t> symbols, Movie& movie);

  bool IsActive() const { return active_; }
  bool IsConnected() const { return connected_; }
  // While CheckWatch looks at a member, no getter runs.
  bool InWatchCheck() const { return inWatchCheck_; }
  bool InMembersDump() const { return inMembersDump_; }

 private:
  bool active_ = false;
  bool connected_ = false;
  bool inMembersDump_ = false;
  bool inWatchCheck_ = false;
};

}  // namespace lirra
