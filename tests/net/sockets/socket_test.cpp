#include "platform/socket.h"

#include <future>

#include "net/net_player.h"
#include "net/sockets/send_ring.h"

namespace lirra {
namespace {

using testing::HasSubstr;

std::string SocketScript(int port, const std::string& handlers, const std::string& host = "null") {
  return R"(s = new XMLSocket();
            s.onConnect = function (ok) { trace("connect " + ok); };
            s.onData = function (text) { trace("[" + text + "]"); };
            s.onClose = function () { trace("close"); };)" +
         handlers + "trace(s.connect(" + host + ", " + std::to_string(port) + "));";
}

TEST(Socket, ClosingEndsAReceiveOnAnotherThreadAndAbortingForbidsAnotherConnection) {
  const ScriptedServer echo([](ServerConnection& peer) {
    peer.Write(peer.Read(1));
    peer.ReadToEnd();
  });
  Socket socket;
  EXPECT_FALSE(socket.Connect("", FreePort()));
  ASSERT_TRUE(socket.Connect("LOCALHOST", echo.Port()));
  uint8_t byte[] = {42};
  EXPECT_EQ(socket.Send(byte), 1);
  EXPECT_EQ(socket.Receive(byte), 1);
  std::thread reader([&] { EXPECT_EQ(socket.Receive(byte), -1); });
  socket.Close();
  reader.join();
  EXPECT_TRUE(socket.Connect("", echo.Port()));
  socket.Abort();
  EXPECT_FALSE(socket.Connect("", echo.Port()));
}

TEST(SendRing, KeepsTheOrderWhenItWrapsAndGrows) {
  const std::string text = NoiseOf(40000);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  SendRing ring;
  ring.Append(std::span(bytes).first(8000));
  ring.Consume(7000);
  ring.Append(std::span(bytes).subspan(8000, 4000));
  ring.Append(std::span(bytes).subspan(12000));
  EXPECT_FALSE(ring.Append(std::vector<uint8_t>(SendRing::kMaxSize)));
  std::string sent;
  for (; !ring.IsEmpty(); ring.Consume(ring.Front().size())) sent.append(ring.Front().begin(), ring.Front().end());
  EXPECT_TRUE(sent == text.substr(7000));
}

TEST(XmlSocket, MessagesAreSplitAndJoinedAtZeroBytes) {
  using namespace std::string_literals;
  const ScriptedServer server([](ServerConnection& peer) {
    if (peer.Read(3) != "ab\0"s) return;
    peer.Write("one\0\0two\0th"s);
    peer.Read(4);
    peer.Write("ree\0\xFF\xFE\x16\x04\0unfinished"s);
  });
  NetPlayer player;
  player.Start(SocketScript(server.Port(), R"(
      s.onConnect = function () { this.send("a", "b"); };
      s.onData = function (text) { trace("[" + text + "]"); if (text == "two") this.send("go!"); };)"));
  EXPECT_EQ(player.AwaitTrace(7), "true\n[one]\n[]\n[two]\n[three]\n[\u0416]\nclose\n");
}

TEST(XmlSocket, WhatTheNetworkCannotTakeAtOnceFollowsInOrder) {
  std::promise<std::string> received;
  std::promise<void> queued;
  const ScriptedServer server([&](ServerConnection& peer) {
    queued.get_future().wait();
    received.set_value(peer.Read(2 + 12 * ((1 << 20) + 2)));
  });
  NetPlayer player;
  player.Start(SocketScript(server.Port(), R"(
      s.onConnect = function () {
        for (var block = "x", i = 0; i < 20; i++) block += block;
        for (i = 0; i < 12; i++) this.send(i.toString(16), block);
        trace("queued");
      };)") + "s.send('!');");
  EXPECT_EQ(player.AwaitTrace(2), "true\nqueued\n");
  queued.set_value();
  std::string expected("!\0", 2);
  for (const char digit : std::string("0123456789ab")) expected += digit + std::string(1 << 20, 'x') + '\0';
  EXPECT_EQ(player.AwaitTrace(1), "close\n");
  EXPECT_TRUE(received.get_future().get() == expected);
}

TEST(XmlSocket, ClosingOrLosingTheObjectHangsUpSilently) {
  for (const std::string ending : {"this.close();", "delete _root.s;"}) {
    const ScriptedServer server([](ServerConnection& peer) {
      peer.Write(std::string("a\0", 2));
      peer.ReadToEnd();
    });
    NetPlayer player;
    player.Start(SocketScript(server.Port(), "s.onData = function () { trace('data'); " + ending + "};"));
    EXPECT_EQ(player.AwaitTrace(3), "true\nconnect true\ndata\n");
    player.gc.Collect();
    EXPECT_EQ(player.Settle(), "") << ending;
  }
}

TEST(XmlSocket, APeerThatNeverEndsItsMessageIsDisconnected) {
  const ScriptedServer server([](ServerConnection& peer) {
    for (const std::string block(1 << 20, 'x'); peer.Write(block);) continue;
  });
  NetPlayer player;
  player.Start(SocketScript(server.Port(), ""));
  EXPECT_EQ(player.AwaitTrace(3), "true\nconnect true\nclose\n");
}

TEST(XmlSocket, TellsOfEveryFailureToConnect) {
  const struct {
    std::string host;
    int port;
    std::string events, warning;
  } cases[] = {
      {"null", FreePort(), "true\nconnect false\n", ""},
      {"null", 65536, "false\n", "Port 65536 is outside"},
      {"null", 80, "connect false\ntrue\n", "Access to 127.0.0.1:80 is not"},
      {"'x@127.0.0.1'", 2000, "connect false\ntrue\n", "is not permitted"},
  };
  for (const auto& c : cases) {
    NetPlayer player;
    player.Start(SocketScript(c.port, "", c.host));
    EXPECT_EQ(player.Settle(), c.events) << c.port;
    EXPECT_THAT(player.TakeWarnings(), HasSubstr(c.warning));
  }

  // A label of this length fails without a name server being asked.
  NetPlayer player;
  player.Start(SocketScript(2000, ""), "http://" + std::string(70, 'a') + ".invalid/m.lrm");
  EXPECT_EQ(player.Settle(), "true\nconnect false\n");
  EXPECT_EQ(player.TakeWarnings(), "Warning: Unable to resolve host\n");
}

}  // namespace
}  // namespace lirra
