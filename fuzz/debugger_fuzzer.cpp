// Plays the debugger to a movie that is stopped in a method. The first byte chooses how the rest is read: as
// the stream from the socket, cut into pieces of that size; as an XML command; or as messages with a type and
// a length of one byte each, which reaches the commands far sooner.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "debugger/debugger_client.h"
#include "debugger/link/message_framer.h"
#include "debugger/link/protocol.h"
#include "foundation/bytes/byte_reader.h"
#include "player/settings/platform_settings.h"
#include "support/scripted_debugger.h"

namespace {

using namespace lirra;

constexpr uint8_t kLargestPiece = 16;
constexpr uint8_t kXmlMode = 17;
constexpr uint32_t kMessageTypeCount = 42;

constexpr char kScript[] = R"(
  function Box() { this.n = 1; this.addProperty("p", function () { throw this.n++; }, function (v) { o = v; }); }
  Box.prototype.run = function (a, b) {
    var sum = a + b;
    debugger;
    with (o.missing) sum++;
    return sum + this.n;
  };
  createEmptyMovieClip("c", 1).onEnterFrame = function () { o.run(1, 2); };
  o = new Box();
  trace(o.run("x", [3]));
)";

// Patched actions may ask for anything.
class FuzzedPlayer : public DebuggedPlayer {
 public:
  int64_t ScriptClockMs() override { return clockMs_ += INT32_MAX + int64_t{1}; }

  void Perform(uint32_t type, std::span<const uint8_t> payload) {
    debugger->HandleMessage(type, payload);
    limits.timeoutDisabled = limits.questionSuppressed = false;
    DoFrame(false);
  }

 private:
  int64_t clockMs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TestHome home;
  static const build::Movie movie = DebuggedPlayer::MovieOf(kScript);
  FuzzedPlayer player;
  player.debugger->options.squelch = true;  // The opening dump would take most of the time.
  player.Attach(movie);
  player.settings.config.localFileReadDisable = true;
  player.Perform(static_cast<uint32_t>(DebugInMessage::Continue), {});

  ByteReader input({data, size});
  const uint8_t mode = input.ReadU8();
  if (mode == kXmlMode) player.debugger->HandleXmlCommand(AsText(input.ReadBytes(input.Remaining())));
  for (MessageFramer framer; !input.AtEnd();) {
    if (mode < kLargestPiece) {
      framer.Feed(input.ReadBytes(std::min<size_t>(mode + 1, input.Remaining())),
                  [&](const DebugMessage& message) { player.Perform(message.type, message.payload); });
    } else {
      const uint32_t type = input.ReadU8() % kMessageTypeCount;
      player.Perform(type, input.ReadBytes(input.ReadU8()));
    }
  }
  return 0;
}
