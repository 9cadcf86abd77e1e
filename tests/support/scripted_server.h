// Servers on a free loopback port that do exactly what a test tells them, faults included. Each connection is
// served on a thread of its own; the destructor ends them all.
//
//   ScriptedServer echo([](ServerConnection& peer) { peer.Write(peer.ReadUntil({"\0", 1})); });
//
//   ScriptedHttpServer web;
//   web.Serve("/a.txt", "a=1");
//   web.On("/cut", [](const ReceivedRequest&, ServerConnection& peer) { peer.Write(HttpHead(200, 99)); });
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lirra {

class ServerConnection {
 public:
  explicit ServerConnection(int descriptor) : descriptor_(descriptor) {}
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // All of these wait, and give less than was asked for only when the connection ends.
  std::string Read(size_t count);
  std::string ReadSome();
  // The result ends with the delimiter.
  std::string ReadUntil(std::string_view delimiter);
  std::string ReadToEnd() { return Read(SIZE_MAX); }
  bool Write(std::string_view bytes);
  // From any thread. It also happens when the script returns.
  void Close();

 private:
  bool Fill();
  std::string Take(size_t count);

  const int descriptor_;
  std::string unread_;
};

class ScriptedServer {
 public:
  using Script = std::function<void(ServerConnection&)>;

  // Throws when the port is taken.
  explicit ScriptedServer(Script script, int port = 0);
  ~ScriptedServer();

  int Port() const { return port_; }
  int ConnectionCount() const { return connectionCount_; }

 private:
  void AcceptConnections();

  const Script script_;
  int listener_;
  int port_;
  std::atomic<int> connectionCount_ = 0;
  std::list<ServerConnection> connections_;
  std::vector<std::thread> servants_;
  std::thread acceptor_;
};

// One on which nothing listens.
int FreePort();

struct ReceivedRequest {
  // The name is matched in any letter case.
  std::optional<std::string> Header(std::string_view name) const;

  std::string method;
  std::string target;  // With the query.
  std::string protocol;
  std::vector<std::string> headers;
  std::string body;
};

// `headers` are whole lines, each with its line end.
std::string HttpHead(int status, std::optional<size_t> length, std::string_view headers = {});
std::string HttpReply(int status, std::string_view body = {}, std::string_view headers = {});

// Answers one request on each connection, and 404 for a path that it was not told of.
class ScriptedHttpServer {
 public:
  using Handler = std::function<void(const ReceivedRequest&, ServerConnection&)>;

  ScriptedHttpServer();

  // A path that ends in '*' stands for all that begin so.
  void On(const std::string& path, Handler handler);
  void Serve(const std::string& path, std::string_view body, int status = 200);
  void Redirect(const std::string& path, const std::string& location, int status = 302);

  int Port() const { return server_.Port(); }
  // "localhost" and every name that ends in ".localhost" lead here too, as other hosts to the sandbox.
  std::string UrlOf(std::string_view path, std::string_view host = "127.0.0.1") const;
  std::vector<ReceivedRequest> Requests() const;
  // Such as "GET /a.txt".
  std::vector<std::string> RequestLines() const;

 private:
  void Answer(ServerConnection& connection);
  Handler Accept(const ReceivedRequest& request);

  mutable std::mutex mutex_;
  std::map<std::string, Handler, std::greater<>> handlers_;
  std::vector<ReceivedRequest> requests_;
  ScriptedServer server_;
};

}  // namespace lirra
