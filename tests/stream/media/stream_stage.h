// A movie with a video object that fills its stage, and streams whose pictures tell their own number.
#pragma once

#include <zlib.h>

#include <string>
#include <vector>

#include "movie_builder/movie.h"
#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"
#include "support/video_file_wire.h"

namespace lirra {

// Screen video of 16 by 16 pixels, all of whose blue is the number.
inline wire::Packet NumberedFrame(uint8_t number, uint32_t timestamp, wire::FrameType type = wire::kKey) {
  std::string pixels, packed(200, '\0');
  for (int i = 0; i < 16 * 16; ++i) pixels += wire::Bytes({number, 0, 0});
  uLongf size = packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(pixels.data()),
           pixels.size());
  const std::string head = wire::Bytes({static_cast<uint8_t>(type << 4 | 3), 0, 16, 0, 16});
  return {wire::kVideo, head + wire::Name(packed.substr(0, size)), 1, timestamp};
}

// 100 ms of plain 44.1 kHz mono sound that stays at one level.
inline wire::Packet LevelSound(int16_t level, uint32_t timestamp) {
  std::string payload = wire::Bytes({0x3E});
  for (int i = 0; i < 4410; ++i) payload += wire::U16(__builtin_bswap16(level));
  return {wire::kAudio, payload, 1, timestamp};
}

inline wire::Packet DataCall(std::string_view name, const std::string& argument, uint32_t timestamp) {
  return {wire::kData, wire::String(name) + argument, 1, timestamp};
}

class StreamStage : public TestPlayer {
 public:
  static constexpr int kBlank = -1;

  explicit StreamStage(bool realtime = false) : TestPlayer({.realtime = realtime, .recordSound = true}) {}

  // The script runs once `ns` exists and shows in `screen`. Codes are traced without their "NetStream.".
  void Start(const std::string& target, const std::string& script, std::string_view url = {}, int width = 16,
             int height = 16) {
    build::Movie movie({.width = 1.0 * width, .height = 1.0 * height, .frameRate = 10});
    movie.Place(1, movie.Define(build::Video{.width = width, .height = height}), {.name = "screen"});
    movie.Script("nc = new NetConnection(); nc.connect(" + target + R"();
      ns = new NetStream(nc);
      ns.onStatus = function (info) {
        trace(info.code.substr(10) + (info.details == undefined ? '' : ' ' + info.details));
      };
      function call(method, a, b) { ns[method](a, b); }
      screen.attachVideo(ns); stop();)" +
                 script);
    movie.ShowFrame();
    Play(movie, url);
  }

  template <typename... Arguments>
  void Call(std::string_view method, Arguments... arguments) {
    const auto scope = SecurityScope::FromObject(*this, rootMovie->scriptObject);
    Invoke(*rootMovie->scriptObject, "call", {MakeValue(*this, method), MakeValue(*this, arguments)...});
  }
  double Property(std::string_view name) {
    const auto scope = SecurityScope::FromObject(*this, rootMovie->scriptObject);
    ScriptObject& stream = *rootMovie->scriptObject->Get("ns").ObjectOrNull();
    return GetMember(stream, InternInScope(name), Resolve::Yes).value.ToNumber(*this);
  }

  int ShownNumber() { return Pixel(8, 8) > 0xFF ? kBlank : static_cast<int>(Pixel(8, 8)); }
  int HeardLevel() const { return sound.back(); }
  bool AwaitLine(std::string_view line) {
    return RunUntil([&] { return std::find(traces.begin(), traces.end(), line) != traces.end(); });
  }
};

}  // namespace lirra
