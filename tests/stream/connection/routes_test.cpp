// The ways to a media server: other ports, tunnels and proxies.

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "foundation/bytes/byte_reader.h"
#include "platform/clock.h"
#include "platform/worker_thread.h"
#include "stream/connection/connection_player.h"
#include "stream/transport/proxy_discovery_packet.h"
#include "support/server_process.h"

namespace lirra::wire {
namespace {

using testing::HasSubstr;

constexpr char kProxyVendor[] = "Corvantine Lirra Proxy Auto-Discovery";
// The local host, by a name for which the player does look for proxies.
constexpr char kDistantUrl[] = "rtmp://127.1/app";

std::string HostAndPort(int port) { return "127.0.0.1:" + std::to_string(port); }
std::string TunnelUrl(ScriptedRtmpServer& server) {
  return "rtmpt://" + HostAndPort(server.Tunnel().Port()) + "/app";
}

std::string DhcpOption(uint8_t tag, const std::string& data) {
  return Bytes({tag, static_cast<uint8_t>(data.size())}) + data;
}
std::string ProxyReply(const std::string& pairs, uint8_t type = 5, const std::string& vendor = kProxyVendor) {
  return '\2' + std::string(235, '\0') + U32(0x63825363) + DhcpOption(53, Bytes({type})) + '\0' +
         DhcpOption(60, vendor) + DhcpOption(43, "tag=lpadresp;" + pairs) + '\xFF';
}

// Answers the first datagram that it hears.
class ProxyBeacon {
 public:
  explicit ProxyBeacon(std::vector<std::string> replies, int delayMs = 0) {
    sockaddr_in address{
        .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(socket_, generic, size) | getsockname(socket_, generic, &size), 0);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, replies, delayMs] {
      sockaddr sender{};
      socklen_t senderSize = sizeof sender;
      char datagram[2048];
      const ssize_t count = recvfrom(socket_, datagram, sizeof datagram, 0, &sender, &senderSize);
      if (count <= 0) return;
      heard_.assign(datagram, count);
      SleepMilliseconds(delayMs);
      for (const std::string& reply : replies)
        sendto(socket_, reply.data(), reply.size(), 0, &sender, senderSize);
    });
  }
  ~ProxyBeacon() {
    Heard();
    close(socket_);
  }

  std::string Setting() const { return "nc.lpadPort = " + std::to_string(port_) + ';'; }
  // It stops listening.
  const std::string& Heard() {
    shutdown(socket_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    return heard_;
  }

 private:
  const int socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int port_;
  std::string heard_;
  std::thread thread_;
};

TEST(Fallbacks, EachPortIsTriedInTurnAndThenTheTunnel) {
  ScriptedRtmpServer servers[3];
  for (int firstOpen = 0; firstOpen < 3; ++firstOpen) {
    ConnectionPlayer player;
    WellKnownAddresses& known = player.Addresses();
    int* ports[] = {&known.rtmpPort, &known.httpsPort, &known.httpPort};
    for (int i = firstOpen; i < 3; ++i) *ports[i] = servers[i].Port();
    EXPECT_EQ(player.Connect("rtmp:/app"), player.kSuccess);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(servers[i].PeerCount(), i <= firstOpen ? 1u : 0u);
  }

  // Only the web proxy of this machine can reach the last port.
  ScriptedRtmpServer& behindFirewall = servers[0];
  const std::string proxy = behindFirewall.Tunnel().UrlOf("");
  setenv("http_proxy", proxy.c_str(), 1);
  setenv("no_proxy", "", 1);
  {
    ConnectionPlayer player;
    EXPECT_EQ(player.Connect("rtmp://127.0.0.1:" + std::to_string(player.Addresses().httpPort) + "/app"),
              player.kFailed);
    EXPECT_TRUE(behindFirewall.Tunnel().Requests().empty());
  }
  EXPECT_EQ(ConnectionPlayer().Connect("rtmp:/app"), ConnectionPlayer::kSuccess);
  setenv("no_proxy", "*", 1);
}

TEST(Tunnel, CarriesCallsBothWaysInNumberedRequests) {
  ScriptedRtmpServer server;
  ConnectionPlayer player;
  EXPECT_EQ(player.Connect(TunnelUrl(server), R"(
    nc.twice = function (s) { return s + s; };
    function end() { nc.close(); })"),
            player.kSuccess);
  const std::string text(20000, 't');
  server.Peer().Send(Command("twice", 4, String(text)));
  EXPECT_EQ(player.AwaitCommands(server, 1).at(0), "'_result' 4 null '" + text + text + "'");
  player.Do("end");
  ASSERT_TRUE(player.RunUntil([&] { return server.Peer().HasLeft(); }));

  const std::vector<ReceivedRequest> requests = server.Tunnel().Requests();
  std::string commands;
  for (size_t i = 0; i < requests.size(); ++i) {
    const ReceivedRequest& request = requests[i];
    commands += request.target[1];
    EXPECT_EQ(request.Header("Content-Type"), "application/x-lcs");
    EXPECT_EQ(request.body == Bytes({0}), commands.back() != 's');
    // One that was under way when the script closed may be missing.
    if (i > 0 && i + 2 < requests.size()) {
      EXPECT_THAT(request.target, testing::EndsWith("/s0/" + std::to_string(i - 1)));
    }
  }
  EXPECT_THAT(commands, testing::MatchesRegex("os+i+s+i*ci?"));
}

TEST(Tunnel, PollsAtTheIntervalThatTheServerNames) {
  ScriptedRtmpServer server;
  std::atomic<int64_t> answered = 0, pause = 0;
  server.Tunnel().On("/idle/*", [&](const ReceivedRequest&, ServerConnection& peer) {
    if (answered) pause = Clock::SystemMs() - answered;
    const bool first = !answered.exchange(Clock::SystemMs());
    peer.Write(HttpReply(200, first ? "\x21" : "\x20"));
  });
  ConnectionPlayer player;
  player.Start("nc.contentType = 'a\\nb: c'; nc.connect('" + TunnelUrl(server) + "');");
  EXPECT_EQ(player.AwaitTrace(2), std::string(player.kSuccess) + player.kClosed);
  EXPECT_GE(pause, 512);
  EXPECT_EQ(server.Tunnel().Requests()[0].Header("b"), std::nullopt);
}

TEST(Tunnel, ABadSessionIdIsNeverUsed) {
  for (const std::string& id :
       {std::string("\n"), std::string("no line end"), std::string(32, 'x') + '\n', std::string("a/b\n"),
        std::string("a b\n"), std::string("a?\n"), std::string("a\r\n"), std::string("..\n")}) {
    ScriptedRtmpServer server;
    server.Tunnel().Serve("/open/1", id);
    EXPECT_EQ(ConnectionPlayer().Connect(TunnelUrl(server)), ConnectionPlayer::kFailed) << id;
    EXPECT_EQ(server.Tunnel().Requests().size(), 1u) << id;
  }
}

TEST(Tunnel, ARefusedHandshakeEndsTheSession) {
  ScriptedRtmpServer server;
  server.Tunnel().Serve("/send/*", "\1\2");
  ConnectionPlayer player;
  EXPECT_EQ(player.Connect(TunnelUrl(server)), player.kFailed);
  EXPECT_TRUE(player.RunUntil([&] { return server.Peer().HasLeft(); }));
}

TEST(Tunnel, AStalledServerHoldsUpNeitherFramesNorTheExit) {
  ScriptedRtmpServer server;
  ConnectionPlayer player;
  player.Connect(TunnelUrl(server), "function end() { nc.close(); }");
  server.Stall(true);
  const size_t answered = server.Tunnel().Requests().size();
  ASSERT_TRUE(player.RunUntil([&] { return server.Tunnel().Requests().size() > answered; }));
  player.Do("end");
  EXPECT_EQ(player.TakeTrace(), player.kClosed);
  EXPECT_TRUE(player.RunFrames(5));
}

TEST(Tunnel, TheSecureOneNeedsTheServersOwnCertificateEvenThroughAProxy) {
  ScriptedRtmpServer server;
  const TestHome home;
  const int port = FreePort();
  const std::string site =
      "listen " + HostAndPort(port) + " ssl; location / { proxy_pass " + server.Tunnel().UrlOf("") + "; }";
  const ServerProcess nginx = ServerProcess::Nginx(
      home, ServerProcess::NginxHttpBlock(home, "IP:127.0.0.1,DNS:media.invalid", site), port);
  const std::string url = "rtmps://" + HostAndPort(port) + "/app";
  EXPECT_EQ(ConnectionPlayer().Connect(url), ConnectionPlayer::kFailed);
  setenv("SSL_CERT_FILE", home.PathOf("certificate.pem").c_str(), 1);
  EXPECT_EQ(ConnectionPlayer().Connect(url), ConnectionPlayer::kSuccess);
  for (const std::string host : {"media.invalid", "other.invalid"}) {
    const ProxyBeacon beacon({ProxyReply("proxyinfo=" + HostAndPort(port))});
    EXPECT_EQ(
        ConnectionPlayer().Connect("rtmps://" + host + "/app", beacon.Setting() + "nc.lpadOnly = true;"),
        host == "media.invalid" ? ConnectionPlayer::kSuccess : ConnectionPlayer::kFailed);
  }
  unsetenv("SSL_CERT_FILE");
}

TEST(ProxyDiscovery, ConnectsThroughTheProxyOfLeastAffinity) {
  ScriptedRtmpServer origin, far, near;
  ProxyBeacon beacon(
      {"noise", ProxyReply("proxyinfo=" + HostAndPort(far.Port()) + ";wait=5000;affinity=5"),
       ProxyReply("affinity=3;region=north;proxyinfo=" + HostAndPort(near.Port()) + ";rack=a=b")});
  ConnectionPlayer player;
  player.Addresses().rtmpPort = origin.Port();
  EXPECT_EQ(player.Connect("rtmp://me:secret@127.1/app", beacon.Setting() + R"(
    nc.lpadZone = 65540;
    nc.lpadWait = 400;
    function show() { with (nc.lpadInfo) trace([ip, port, region, rack]); })"),
            player.kSuccess);
  player.Do("show");
  EXPECT_EQ(player.TakeTrace(), "127.0.0.1," + std::to_string(near.Port()) + ",north,a=b\n");
  EXPECT_THAT(near.Commands().at(0), HasSubstr("lpad: true"));
  EXPECT_EQ(origin.PeerCount() + far.PeerCount(), 0u);

  const std::string& request = beacon.Heard();
  EXPECT_EQ(request.substr(0, 4) + request.substr(8, 233),
            Bytes({1, 0, 0, 0}) + std::string(228, '\0') + U32(0x63825363) + '\x2B');
  const size_t textSize = static_cast<uint8_t>(request.at(241));
  EXPECT_THAT(request.substr(242, textSize),
              testing::MatchesRegex("tag=lpadreq;timestamp=[0-9]+;zone=4;uri=rtmp://127.1/app"));
  EXPECT_EQ(request.substr(242 + textSize),
            DhcpOption(53, "\x08") + DhcpOption(55, "\x2B") + DhcpOption(60, kProxyVendor) + '\xFF');
}

TEST(ProxyDiscovery, ALateProxyInterruptsADirectAttemptThatHangs) {
  ScriptedRtmpServer proxy;
  const ScriptedServer silent([](ServerConnection& peer) { peer.ReadToEnd(); });
  const ProxyBeacon beacon({ProxyReply("wait=20;proxyinfo=" + HostAndPort(proxy.Tunnel().Port()))}, 200);
  EXPECT_EQ(ConnectionPlayer().Connect("rtmpt://127.1:" + std::to_string(silent.Port()),
                                       beacon.Setting() + "nc.lpadWait = 0;"),
            ConnectionPlayer::kSuccess);
  EXPECT_EQ(proxy.PeerCount(), 1u);
}

TEST(ProxyDiscovery, WithoutAProxy) {
  const struct {
    std::string url, settings;
    bool asks, connects;
  } cases[] = {
      {kDistantUrl, "", true, true},
      {kDistantUrl, "nc.lpadOnly = 1;", true, false},
      {kDistantUrl, "nc.lpadZone = -1; nc.lpadOnly = true;", false, true},
      {"rtmp://LocalHost/app", "", false, true},
      {kDistantUrl + std::string(250, 'p'), "", false, true},
  };
  for (const auto& c : cases) {
    ScriptedRtmpServer server;
    ProxyBeacon beacon({});
    ConnectionPlayer player;
    player.Addresses().rtmpPort = server.Port();
    player.Addresses().httpPort = server.Tunnel().Port();
    EXPECT_EQ(player.Connect(c.url, beacon.Setting() + c.settings),
              c.connects ? player.kSuccess : player.kFailed)
        << c.settings;
    EXPECT_EQ(!beacon.Heard().empty(), c.asks) << c.url << c.settings;
  }
}

TEST(ProxyDiscovery, IgnoresRepliesThatAreNotQuiteRight) {
  const std::string good = ProxyReply("proxyinfo=p:1935");
  EXPECT_TRUE(ProxyDiscoveryPacket::ParseReply(AsBytes(good)));
  for (const std::string& reply :
       {ProxyReply("proxyinfo=p:1935", 6), ProxyReply("proxyinfo=p:1935", 5, "Corvantine"),
        ProxyReply("proxyinfo=p:1935", 5, kProxyVendor + std::string("!")), ProxyReply("proxyinfo=p:0"),
        ProxyReply("proxyinfo=:1935"), ProxyReply("PROXYINFO=p:1935"), '\1' + good.substr(1),
        good.substr(0, good.size() - 2), good.substr(0, 239), good + Bytes({12, 0})}) {
    EXPECT_FALSE(ProxyDiscoveryPacket::ParseReply(AsBytes(reply))) << reply.substr(239);
  }
}

}  // namespace
}  // namespace lirra::wire
