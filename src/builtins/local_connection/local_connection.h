// One player's end of the connections between movies: the names that its objects have claimed, and the calls
// that wait for the shared block, which holds one at a time. Objects are held weakly, and a name goes with
// its object. No script runs while the block is locked, so a slow movie cannot hold up the other players.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <span>
#include <string>
#include <string_view>

#include "builtins/local_connection/local_connection_memory.h"
#include "foundation/gc/gc_weak_link.h"
#include "foundation/memory.h"
#include "foundation/memory/buffer.h"

namespace lirra {

class Player;
class ScriptObject;

class LocalConnection : public Pooled {
 public:
  explicit LocalConnection(Player& player) : player_(player) {}
  ~LocalConnection();

  // Made on first use. Any script may end it, by unloading the root movie.
  static LocalConnection& Of(Player& player);
  // On every tick: delivers the call that waits for this player, if any, and posts one of its own.
  static void Service(Player& player);

  // False when the object has a name already, the name is taken, or the list is full.
  bool Connect(ScriptObject& receiver, std::string_view name);
  bool Close(const ScriptObject& receiver);
  // That of the name's receiver, the oldest when it has none, and 0 when there is no shared block.
  int ProtocolOf(std::string_view name);
  // False when the message is too long.
  bool Queue(ScriptObject& sender, std::span<const uint8_t> message);
  // Neither listens under a name nor has a call to send.
  bool IsIdle() const { return receivers_.empty() && outgoing_.empty(); }

 private:
  using Lock = LocalConnectionMemory::Lock;

  struct Receiver {
    std::string name;
    WeakPtr<ScriptObject> object;
  };

  struct Outgoing {
    ByteBuffer message;
    WeakPtr<ScriptObject> sender;
  };

  void DropDeadReceivers(LocalConnectionBlock& block);
  bool HasReceiver(const ScriptObject& object) const;
  ScriptObject* TakeIncoming(ByteBuffer& message);
  // These two end by running a script.
  void Receive();
  void Post();

  Player& player_;
  LocalConnectionMemory memory_;
  std::list<Receiver> receivers_;
  std::deque<Outgoing> outgoing_;
};

}  // namespace lirra
