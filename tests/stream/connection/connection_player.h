// A player whose movie has a NetConnection, nc, that traces the code of every status. None of its well-known
// addresses leads off this machine, or to anything that listens.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "cuec/movie_source.h"
#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "stream/connection/net_connection_list.h"
#include "support/scripted_rtmp_server.h"
#include "support/test_player.h"

namespace lirra {

class ConnectionPlayer : public TestPlayer {
 public:
  static constexpr char kSuccess[] = "NetConnection.Connect.Success\n";
  static constexpr char kFailed[] = "NetConnection.Connect.Failed\n";
  static constexpr char kClosed[] = "NetConnection.Connect.Closed\n";

  ConnectionPlayer() : TestPlayer({.draw = false}) {
    Addresses() = {FreePort(), FreePort(), FreePort(), "127.0.0.1"};
  }

  WellKnownAddresses& Addresses() { return netConnections->addresses; }

  void Start(const std::string& script, std::string_view url = "http://127.0.0.1/movie.lrm") {
    const std::string preamble =
        "nc = new NetConnection(); nc.onStatus = function (info) { trace(info.code); };";
    Play(cue::CompileMovie({"script", preamble + script}, 8), url);
  }
  // Runs the script and then connects; gives the first status.
  std::string Connect(const std::string& url, const std::string& script = {}) {
    Start(script + "nc.connect('" + url + "');");
    return AwaitTrace(1);
  }
  // Calls a function of the script.
  void Do(std::string_view function) {
    const auto scope = SecurityScope::FromObject(*this, rootMovie->scriptObject);
    Invoke(*rootMovie->scriptObject, function);
  }

  // The trace, once it has so many lines.
  std::string AwaitTrace(size_t lines) {
    EXPECT_TRUE(RunUntil([&] { return traces.size() >= lines; })) << TakeWarnings();
    return TakeTrace();
  }
  // All but the connect command, once there are so many.
  std::vector<std::string> AwaitCommands(const ScriptedRtmpServer& server, size_t count) {
    EXPECT_TRUE(RunUntil([&] { return server.Commands().size() > count; }));
    std::vector<std::string> commands = server.Commands();
    if (!commands.empty()) commands.erase(commands.begin());
    return commands;
  }
};

}  // namespace lirra
