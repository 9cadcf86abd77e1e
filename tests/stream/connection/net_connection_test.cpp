#include "stream/connection/connect_request.h"
#include "stream/connection/connection_player.h"
#include "support/server_process.h"

namespace lirra::wire {
namespace {

using testing::ElementsAre;

TEST(ConnectRequest, CompletesAUrlFromTheMovies) {
  const Url web("http://site.example/a/movie.lrm?q=/x"), file("file:///a/movie.lrm");
  const struct {
    const char* text;
    std::optional<std::string> fromWeb, fromFile;
  } cases[] = {
      {"RTMPT://other/app", "rtmpt://other/app", "rtmpt://other/app"},
      {"rtmp:/app", "rtmp://site.example/app", "rtmp://localhost/app"},
      {"rtmps::444/app", "rtmps://site.example:444/app", "rtmps://localhost:444/app"},
      {"/gateway", "http://site.example/gateway", "http://localhost/gateway"},
      {"gateway", "http://site.example/a/gateway", {}},
      {"rtmp:app", {}, {}},
      {"https:", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConnectRequest::ResolveUrl(c.text, web), c.fromWeb) << c.text;
    EXPECT_EQ(ConnectRequest::ResolveUrl(c.text, file), c.fromFile) << c.text;
  }
}

TEST(NetConnection, IntroducesItselfAndHoldsCallsBackUntilItIsAccepted) {
  ScriptedRtmpServer server([](RtmpPeer&, const Packet&) { return true; });
  ConnectionPlayer player;
  player.Start("trace(nc.connect('" + server.UrlOf("app/room") + R"(', 'user', 7));
    nc.call("early", null, 1);
    function show() { trace(nc.isConnected); })");
  player.AwaitCommands(server, 0);
  // The answer to a ping overtakes nothing that was free to leave.
  server.Peer().Send(Event(6, 1));
  ASSERT_TRUE(player.RunUntil([&] { return !server.Received(kEvent).empty(); }));
  EXPECT_THAT(server.Commands(),
              ElementsAre("'connect' 1 {app: 'app/room', lirraVer: 'WIN 8,0,22,0', lrmUrl: "
                          "'http://127.0.0.1/movie.lrm', tcUrl: '" +
                          server.UrlOf("app/room") +
                          "', lpad: false, audioCodecs: 615, videoCodecs: 76, pageUrl: undefined} 'user' 7"));

  player.Do("show");
  server.Peer().Send(Command("_result", 1, Status("Welcome")));
  EXPECT_THAT(player.AwaitCommands(server, 1), ElementsAre("'early' 0 null 1"));
  player.Do("show");
  EXPECT_EQ(player.TakeTrace(), "true\nfalse\nWelcome\ntrue\n");
}

TEST(NetConnection, AnswersReachTheirResponderOnceAndErrorsClimb) {
  ScriptedRtmpServer server;
  ConnectionPlayer player;
  player.Connect(server.UrlOf("app"), R"(
    System.onStatus = function (info) { trace("system " + info.code); };
    function calls() {
      nc.call("sum", {onResult: function (r) { trace("result " + r); }}, 1, [2]);
      nc.call("fail", {onStatus: function (info) { trace("responder " + info.code); }});
      nc.call("fail", {});
      nc.call("fail", {});
      nc.call("bare", {onResult: function (r) { trace("result " + r); }});
    }
    nc.deafen = function () { delete this.onStatus; };)");
  player.Do("calls");
  EXPECT_EQ(player.AwaitCommands(server, 5)[0], "'sum' 2 null 1 array1{0: 2}");
  player.gc.Collect();
  for (const Packet& answer :
       {Command("_RESULT", 2, Number(3)), Command("_result", 2, Number(4)),
        Command("_error", 3, Status("a", "error")), Command("_error", 4, Status("b", "error")),
        Command("deafen", 0), Command("_error", 5, Status("c", "error")),
        Command("onStatus", 0, Status("unheard")), Command("_result", 6)}) {
    server.Peer().Send(answer);
  }
  EXPECT_EQ(player.AwaitTrace(5), "result 3\nresponder a\nb\nsystem c\nresult undefined\n");
}

TEST(NetConnection, TheServerCallsMethodsAndGetsItsAnswers) {
  ScriptedRtmpServer server;
  ConnectionPlayer player;
  player.Connect(server.UrlOf("app"), R"(
    nc.add = function (a, b) { return a + b; };
    nc.room = {size: 9, count: function () { return this.size; }};
    nc.deep = function () { var o = {}; for (var i = 0; i < 2000; i++) o = {o: o}; return o; };)");
  for (const Packet& call : {Command("add", 0, Number(0) + Number(0)), Packet{kCommand, String("short")},
                             Command("add", 1, Number(2) + Number(3)), Command("room/count", 6),
                             Command("missing", 7), Command("deep", 8)}) {
    server.Peer().Send(call);
  }
  const std::string failure = " null {code: 'NetConnection.Call.Failed', level: 'error'}";
  EXPECT_THAT(player.AwaitCommands(server, 4), ElementsAre("'_result' 1 null 5", "'_result' 6 null 9",
                                                           "'_error' 7" + failure, "'_error' 8" + failure));
}

TEST(NetConnection, WhatAServerSaidBeforeHangingUpIsDeliveredAFewCommandsAFrame) {
  ScriptedRtmpServer server;
  ConnectionPlayer player;
  player.Connect(server.UrlOf("app"), "nc.say = function () { trace('said'); };");
  for (int i = 0; i < 40; ++i) server.Peer().Send(Command("say", 0));
  server.Peer().Disconnect();
  size_t seen = 0;
  player.RunUntil([&] {
    EXPECT_LE(player.traces.size(), seen + 17);
    return (seen = player.traces.size()) == 41;
  });
  EXPECT_THAT(player.TakeTrace(), testing::EndsWith(std::string("said\n") + player.kClosed));
}

TEST(NetConnection, ARefusalIsFollowedByAFailure) {
  ScriptedRtmpServer server([](RtmpPeer& peer, const Packet&) {
    peer.Send(Command("_error", 1, Status("NetConnection.Connect.Rejected", "error")));
    peer.Disconnect();
    return true;
  });
  ConnectionPlayer player;
  player.Start("nc.connect('" + server.UrlOf("app") + "');");
  EXPECT_EQ(player.AwaitTrace(2), std::string("NetConnection.Connect.Rejected\n") + player.kFailed);
}

TEST(NetConnection, AHostileServerIsHungUpOn) {
  std::string forNoStream, forNobody;
  for (int i = 0; i < 40; ++i) {
    forNoStream += Chunks({kVideo, std::string(1 << 20, 'v'), 9}, 1 << 20);
    forNobody += Chunks({kData, std::string(1 << 20, 'd')}, 1 << 20);
  }
  const std::string largeChunks = Chunks({kChunkSize, U32(1 << 20)});
  for (const std::string& attack :
       {FullHeader(3, kVideo, 10485761), largeChunks + forNoStream, largeChunks + forNobody}) {
    ScriptedRtmpServer server;
    ConnectionPlayer player;
    player.Connect(server.UrlOf("app"));
    server.Peer().SendBytes(attack);
    EXPECT_EQ(player.AwaitTrace(1), player.kClosed);
  }
}

TEST(NetConnection, EndsWithCloseANewConnectItsObjectOrItsMovie) {
  const std::pair<std::string, std::string> cases[] = {
      {"nc.close(); nc.close(); trace(nc.uri + ' ' + nc.isConnected);",
       ConnectionPlayer::kClosed + std::string("undefined false\n")},
      {"nc.connect(null);", std::string(ConnectionPlayer::kClosed) + ConnectionPlayer::kSuccess},
      {"delete nc;", ""},
      {"_root.unloadMovie();", ""},
  };
  for (const auto& [ending, trace] : cases) {
    ScriptedRtmpServer server;
    ConnectionPlayer player;
    player.Connect(server.UrlOf("app"), "function end() { " + ending + " }");
    player.Do("end");
    EXPECT_TRUE(player.RunUntil([&] {
      player.gc.Collect();
      return server.Peer().HasLeft();
    })) << ending;
    EXPECT_EQ(player.TakeTrace(), trace) << ending;
  }
}

TEST(NetConnection, ALocalMovieMayNotReachAServer) {
  ScriptedRtmpServer server;
  ConnectionPlayer player;
  player.Start("trace(nc.connect('" + server.UrlOf("app") + "'));", player.UrlOf("movie.lrm"));
  EXPECT_EQ(player.TakeTrace(), player.kFailed + std::string("false\n"));
}

TEST(NetConnection, SendsNoFasterThanTheServerAsks) {
  ScriptedRtmpServer server;
  ConnectionPlayer player;
  player.Connect(server.UrlOf("app"),
                 "function big() { var s = 'x'; for (i = 0; i < 15; i++) s += s; nc.call('big', null, s); }");
  server.Peer().Send({kPeerBandwidth, U32(50000) + '\0'});
  ASSERT_TRUE(player.RunUntil([&] { return !server.Received(kAckWindow).empty(); }));
  const int64_t start = Clock::SystemMs();
  player.Do("big");
  player.AwaitCommands(server, 1);
  // One send buffer and one burst are free; the other 26 KB take half a second.
  EXPECT_GT(Clock::SystemMs() - start, 400);
}

TEST(NetConnection, SpeaksWithNginx) {
  ConnectionPlayer player;
  const int port = FreePort();
  const ServerProcess nginx = ServerProcess::NginxRtmp(player, port);
  const std::string server = "rtmp://127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(player.Connect(server + "/live", R"(
    function create() { nc.call("createStream", {onResult: function (id) { trace("stream " + id); }}); })"),
            player.kSuccess);
  player.Do("create");
  EXPECT_EQ(player.AwaitTrace(1), "stream 1\n");
  EXPECT_EQ(ConnectionPlayer().Connect(server + "/unknown"), player.kFailed);
}

}  // namespace
}  // namespace lirra::wire
