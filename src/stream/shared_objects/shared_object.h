// A named "data" object that a movie keeps on this machine, shares through a media server, or both. The
// script engine reports every change below "data"; a changed object is written when it is flushed or ends,
// and the changed members of a remote one go to the server, one batch at a time.
//
// It holds its data, but not its script object: when that dies the data is still whole, and the list ends
// the shared object at the next moment when scripts may run. Any operation may run scripts, which may end
// the object, so whoever calls one holds a reference.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "foundation/values/script_value.h"
#include "stream/shared_objects/shared_object_address.h"
#include "stream/shared_objects/shared_object_store.h"

namespace lirra {

class AmfReader;
class AmfWriter;
class ByteReader;
class NetConnection;
class SecurityContext;
struct PropertySlot;
struct StatusReport;

struct SharedObjectFlags {
  // As messages carry them.
  static SharedObjectFlags FromWord(uint32_t word);
  uint32_t Word() const;
  // Whether a lookup takes the one for the other.
  bool SameKindAs(const SharedObjectFlags& other) const {
    return local == other.local && keptOnServer == other.keptOnServer && secure == other.secure;
  }

  bool keptOnDisk = false;
  bool keptOnServer = false;
  bool local = false;
  bool secure = false;
};

struct SharedObjectIdentity {
  bool Matches(const SharedObjectIdentity& other) const {
    return address.key == other.address.key && remote == other.remote && flags.SameKindAs(other.flags);
  }

  SharedObjectAddress address;
  std::optional<RtmpUri> remote;
  SharedObjectFlags flags;
};

// Whether the user may be asked for more room.
enum class AskUser : bool { No, Yes };
enum class FlushOutcome { Failed, Written, Pending };

class SharedObject : public Pooled {
 public:
  SharedObject(ScriptObject& object, SecurityContext& movie, SharedObjectIdentity identity, int32_t serial);

  // ---- For the script engine ----

  // Asked before a member of a shared object's data, or of an object held in it, takes a value (`member` is
  // null for a new one): whether that is a change that its shared object has to hear of. An object that the
  // member held is let go of when it does.
  static bool ChangesData(ScriptObject& object, ScriptValue name, const PropertySlot* member,
                          ScriptValue value);
  // After such a change.
  static void OnDataMemberSet(ScriptObject& object, ScriptValue name);
  // Called before such a member is deleted. True when it has to stay, until the server has been told.
  static bool OnDataMemberDelete(ScriptObject& object, ScriptValue name);
  static void MarkContainersDirty(ScriptObject& object);

  // ---- Life ----

  const SharedObjectIdentity& Identity() const { return identity_; }
  int32_t Serial() const { return serial_; }
  // Null once it has died, or the shared object has ended.
  ScriptObject* GetScriptObject() const { return object_; }
  void ForgetScriptObject() { object_ = nullptr; }

  // Gives it new, empty data.
  void ResetData();
  void Clear();
  // Saves and disconnects it. It can still be used.
  void Release(AskUser ask);
  void Close();
  void SendStatus(const StatusReport& status);

  // ---- Storage ----

  void ReadFile();
  FlushOutcome WriteFile(AskUser ask, int64_t minimumSize = 0);
  // Of its file; 0 without members.
  size_t Size();
  void MarkDirty() { dirty_ = true; }
  // The user has answered a request for so many bytes.
  void FinishPendingFlush(int64_t neededBytes);

  // ---- Sharing ----

  bool Connect(NetConnection& connection, const std::optional<std::string>& parameters);
  bool IsConnectedTo(const NetConnection& connection) const { return connection_ == &connection; }
  // Runs no script.
  void OnConnectionLost();
  void Send(std::span<const ScriptValue> arguments);
  void SetUpdateRate(double perSecond);
  void SendChangesIfDue();
  void Receive(uint32_t revision, uint32_t reserved, ByteReader& events);

 private:
  enum class Event : uint8_t;
  struct Sync;

  bool IsRemote() const { return !identity_.flags.local; }
  bool IsWritingItself(ScriptValue name) const {
    return readingFile_ || ScriptValue::NamesEqual(name, serversMember_, true);
  }
  void SendStatus(ScriptValue info);
  void DetachData();
  void NoteChange();
  void MarkMember(PropertySlot& slot);

  // False without members.
  bool BuildFile(AmfWriter& image, const SharedObjectPaths& paths);
  FlushOutcome Store(AskUser ask, int64_t minimumSize, int64_t limit);
  SharedObjectPaths FindPaths(const SharedObjectStore& store) const;

  bool HasChangesToSend() const { return changesPending_ && connection_ && !awaitingAnswer_; }
  void SendChanges();
  void WriteHeader(AmfWriter& message, std::string_view name) const;
  void SendEvent(Event event, std::string_view name, std::span<const ScriptValue> values = {});
  bool Transmit(const AmfWriter& message);
  void ResendUnconfirmed();
  void ApplyEvent(Event event, AmfReader& body, Sync& sync);
  void ApplyChange(AmfReader& body, Sync& sync);
  void ApplySuccess(ScriptValue name, Sync& sync);
  void ApplyDelete(ScriptValue name, Sync& sync);
  bool DeleteForServer(ScriptValue name);

  Player& player_;
  SecurityContext& movie_;
  const SharedObjectIdentity identity_;
  const int32_t serial_;
  ScriptObject* object_;  // Unknown to the collector: the list watches over it.
  RootedObject<> data_;   // Null once it has ended.
  uint32_t revision_ = 0;
  uint32_t reserved_ = 0;  // The server's, which is echoed back.
  bool dirty_ = false;
  std::string migratedFile_;  // Of the old layout; it goes once its contents are safe in the new.

  NetConnection* connection_ = nullptr;
  uint32_t connectionEpoch_ = 0;  // Changes whenever a connection is lost.
  bool changesPending_ = false;
  bool awaitingAnswer_ = false;
  bool awaitingFirstSync_ = true;
  // What it writes into its data itself is no change: a member from the server, or all that its file holds.
  ScriptValue serversMember_;
  bool readingFile_ = false;
  int64_t lastSendMs_;
  double sendIntervalMs_;
};

}  // namespace lirra
