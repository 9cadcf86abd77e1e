// One connection of a script's NetConnection object: to a media server, to a gateway of remote calls, or to
// nothing, for streams that play files. It refers to its object weakly, and ends when that dies.
//
// Scripts can close a connection but never destroy it: only the player's list does, between its handlers,
// and tells the streams and shared objects first. So a pointer to one stays good across any call of a script.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "foundation/gc/gc_weak_link.h"
#include "foundation/memory.h"
#include "foundation/values/script_value.h"
#include "stream/connection/responder_list.h"
#include "stream/connection/status_report.h"

namespace lirra {

class MediaMessage;
class NetConnectionTransport;
class NetStream;
class RemoteCallGateway;
class SendQueue;
class ServerCommand;
struct ConnectRequest;

class NetConnection : public Pooled, public std::enable_shared_from_this<NetConnection> {
 public:
  // Until it is started, it is a connection to nothing.
  explicit NetConnection(ScriptObject& object);
  ~NetConnection();
  // Null unless the object has a connection.
  static NetConnection* Of(const ScriptObject* object);

  bool IsLocal() const { return mode_ == Mode::Local; }
  // Whether there is a server to send to, or may be one yet.
  bool HasServer() const;
  // Null once the two have parted.
  ScriptObject* GetScriptObject() const { return object_.Get(); }
  // As the script gave it.
  const std::string& UrlText() const { return urlText_; }
  // It has the connection's own queue, the session that streams build theirs on, and the list of streams.
  NetConnectionTransport& Transport() const { return *transport_; }
  ResponderList& Responders() { return responders_; }
  // Null unless its calls travel over HTTP.
  RemoteCallGateway* Gateway() const { return gateway_.get(); }

  // ---- For its script object ----

  bool Start(const ConnectRequest& request, std::span<const ScriptValue> arguments);
  // Sets "isConnected" and reports success or failure.
  void SetConnected(bool connected);
  void Call(ScriptValue name, ScriptValue responder, std::span<const ScriptValue> arguments);
  void Close();
  // Closes it without running any script.
  void Abandon();
  // While its own "onStatus" runs, a script can neither close it nor connect anew.
  bool IsInStatus() const { return inStatus_; }

  // ---- For streams and shared objects ----

  void SendStatus(const StatusReport& status);
  void SendStatus(ScriptValue info);
  // An answer is asked for when the responder is an object. A command that cannot be written is reported as
  // a failed call. Without a server nothing is sent.
  void SendCommand(SendQueue& queue, ScriptValue name, ScriptValue responder,
                   std::span<const ScriptValue> arguments);
  // Gives a "_result" or "_error" to its responder. True for an error that it has no handler for.
  bool DispatchResult(const ServerCommand& answer);
  // Calls the object's method, and sends the outcome through the queue if the server has asked for it.
  static void AnswerServerCall(ScriptObject& object, const ServerCommand& call, SendQueue& queue);
  // Calls the method that a payload names, with the values that follow, unless the name is reserved.
  static void InvokeFromMessage(ScriptObject& object, std::span<const uint8_t> payload,
                                std::span<const std::string_view> reservedNames);

  // ---- For the player's list ----

  // Delivers a frame's share of what has arrived. True when a stream has a new picture.
  bool Service();
  bool HasEnded() const;
  // Tells the script that the server has gone, or was never reached.
  void ReportEnd();
  // Lets go of everything but the transport, which is returned for its threads to run out.
  std::shared_ptr<NetConnectionTransport> Destroy();

 private:
  enum class Mode { Local, Server, Gateway };

  template <typename Visit>
  void ForEachStream(Visit visit);
  // False when commands are left over.
  bool ProcessCommands();
  void HandleCommand(ScriptObject& object, const ServerCommand& command);
  void OnConnectAnswer(ScriptObject& object, const ServerCommand& answer);
  void PumpSharedObjectMessages();
  void OnClosed();
  void SetIsConnected(bool connected);

  Player& player_;
  WeakPtr<ScriptObject> object_;
  Mode mode_ = Mode::Local;
  std::string urlText_;
  const std::shared_ptr<NetConnectionTransport> transport_;
  std::unique_ptr<RemoteCallGateway> gateway_;
  ResponderList responders_;
  bool inStatus_ = false;
  bool deliveredAll_ = false;  // The transport had closed, and no command was left.
};

}  // namespace lirra
