#include "player/services/localhost_connection.h"

#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"

namespace lirra {
namespace {

// Answers the first request of one client with fixed bytes, and then hangs up.
class OneReplyServer {
 public:
  explicit OneReplyServer(std::optional<std::string> reply) : listener_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), size), 0);
    listen(listener_, 4);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    if (reply) thread_ = std::thread([this, reply] { Serve(*reply); });
  }
  ~OneReplyServer() {
    shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }

  int port = 0;

 private:
  void Serve(const std::string& reply) const {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    for (char byte = 1; byte != 0 && recv(client, &byte, 1, 0) == 1;) continue;
    send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    close(client);
  }

  const int listener_;
  std::thread thread_;
};

TEST(LocalhostConnection, OneToAUserPortUntilAnExchangeFails) {
  const OneReplyServer server(std::string("pong") + '\0');
  LocalhostConnections connections;
  EXPECT_FALSE(connections.Open(80));
  EXPECT_FALSE(connections.Open(server.port + 65536));
  EXPECT_FALSE(connections.Close(server.port));
  EXPECT_TRUE(connections.Open(server.port));
  EXPECT_FALSE(connections.Open(server.port));
  EXPECT_EQ(connections.Request(server.port, "ping"), "pong");
  EXPECT_EQ(connections.Request(server.port, "again"), "");
  EXPECT_FALSE(connections.Close(server.port));
}

TEST(LocalhostConnection, FailsOnAReplyThatIsCutShortTooLongOrLate) {
  const std::string tooLong = std::string(2 * LocalhostConnection::kMaxReplyBytes, 'x') + '\0';
  for (const std::optional<std::string>& reply : {std::optional<std::string>("no end"), std::optional(tooLong), std::optional<std::string>()}) {
    const OneReplyServer server(reply);
    const auto connection = LocalhostConnection::Open(server.port, std::chrono::milliseconds(reply ? 5000 : 50));
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->Request("ping"), std::nullopt);
  }
}

TEST(LocalhostConnection, IsForTrustedMoviesOnly) {
  const auto run = [](bool sandboxed, std::string_view url) {
    const OneReplyServer server(std::string("pong") + '\0');
    build::Movie movie;
    movie.Script("p = " + std::to_string(server.port) + "; trace(QSnative(2341, 5)(p) + QSnative(2341, 19)(p, 'ping'));");
    HeadlessPlayer player({.sandboxLocalMovies = sandboxed});
    player.Load(movie.Build(), url);
    player.RunFrames();
    return player.traces.at(0);
  };
  EXPECT_EQ(run(false, "file:///movie.lrm"), "truepong");
  EXPECT_EQ(run(true, "file:///movie.lrm"), "false");
  EXPECT_EQ(run(false, "http://example.invalid/movie.lrm"), "false");
}

}  // namespace
}  // namespace lirra
