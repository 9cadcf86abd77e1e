// A debugger that listens on a free loopback port, and a player whose session is with it. Message types are
// plain numbers here, so that the tests hold the wire to account and not the player's own names for it.
//
//   DebuggedPlayer player;
//   player.Attach("trace(1);");  // returns with the first script held back
//   player.Send(15);
//   EXPECT_EQ(player.Await(5), Wire().Text("1"));
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/scripted_server.h"
#include "support/test_player.h"

namespace lirra {

// The bytes of a payload.
struct Wire : std::string {
  Wire& U8(uint32_t value) { return Raw(std::string(1, static_cast<char>(value))); }
  Wire& U16(uint32_t value) { return U8(value).U8(value >> 8); }
  Wire& U32(uint32_t value) { return U16(value).U16(value >> 16); }
  Wire& Text(std::string_view text) { return Raw(text).U8(0); }
  Wire& Raw(std::string_view bytes) { return static_cast<Wire&>(append(bytes)); }
  Wire& Message(uint32_t type, std::string_view payload = {}) {
    return U32(payload.size()).U32(type).Raw(payload);
  }
};

uint32_t U32At(std::string_view bytes, size_t offset = 0);

struct HeardMessage {
  uint32_t type = 0;
  std::string payload;

  bool operator==(const HeardMessage&) const = default;
};

class ScriptedDebugger {
 public:
  // On a free port, unless it is given one.
  explicit ScriptedDebugger(int port = 0);

  int Port() const { return server_.Port(); }
  bool HasPeer();
  // Both are for the latest connection.
  void Write(std::string_view bytes);
  void Close();
  std::optional<HeardMessage> Take();

 private:
  void Listen(ServerConnection& connection);

  std::mutex mutex_;
  ServerConnection* peer_ = nullptr;
  std::deque<HeardMessage> unread_;
  ScriptedServer server_;
};

class DebuggedPlayer : public TestPlayer {
 public:
  explicit DebuggedPlayer(HeadlessOptions options = {});

  // A movie that asks for its symbols and for a debugger on this machine, with the password "digest".
  static build::Movie DebuggableMovie(int version = 8);
  // Each plays the movie beside its symbols, and reads up to the end of the opening messages.
  void Attach(const build::Movie& movie);
  void Attach(const std::string& source, int version = 8) { Attach(MovieOf(source, version)); }
  static build::Movie MovieOf(const std::string& source, int version = 8);

  void Send(uint32_t type, std::string_view payload = {}) { remote.Write(Wire().Message(type, payload)); }
  // Ticks until a message of the type comes, and gives its payload. Throws when none does.
  std::string Await(uint32_t type);
  std::string Ask(uint32_t type, std::string_view payload, uint32_t replyType);
  // Returns once the player has performed all that was sent, and its answers have come.
  void Settle();
  // The payloads of that type among `heard`.
  std::vector<std::string> Heard(uint32_t type) const;

  ScriptedDebugger remote;
  std::vector<HeardMessage> heard;  // All that Await has read.
  bool acknowledgesFrames = false;
};

}  // namespace lirra
