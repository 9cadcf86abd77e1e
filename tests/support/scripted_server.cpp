#include "support/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "foundation/text/c_str.h"

namespace lirra {
namespace {

// No test goes through the developer's proxy.
[[maybe_unused]] const int kProxyBypass = setenv("no_proxy", "*", 1);

std::optional<ReceivedRequest> ReadHttpRequest(ServerConnection& connection) {
  ReceivedRequest request;
  std::istringstream(connection.ReadUntil("\r\n")) >> request.method >> request.target >> request.protocol;
  for (std::string line; (line = connection.ReadUntil("\r\n")) != "\r\n";) {
    if (!line.ends_with("\r\n")) return std::nullopt;
    request.headers.push_back(line.substr(0, line.size() - 2));
  }
  request.body = connection.Read(std::stoull(request.Header("Content-Length").value_or("0")));
  return request;
}

}  // namespace

ServerConnection::~ServerConnection() { close(descriptor_); }

bool ServerConnection::Fill() {
  char buffer[65536];
  const ssize_t count = TEMP_FAILURE_RETRY(recv(descriptor_, buffer, sizeof buffer, 0));
  if (count > 0) unread_.append(buffer, count);
  return count > 0;
}

std::string ServerConnection::Take(size_t count) {
  std::string taken = unread_.substr(0, count);
  unread_.erase(0, count);
  return taken;
}

std::string ServerConnection::Read(size_t count) {
  while (unread_.size() < count && Fill()) continue;
  return Take(count);
}

std::string ServerConnection::ReadSome() {
  if (unread_.empty()) Fill();
  return Take(SIZE_MAX);
}

std::string ServerConnection::ReadUntil(std::string_view delimiter) {
  size_t found;
  while ((found = unread_.find(delimiter)) == unread_.npos && Fill()) continue;
  return Take(found == unread_.npos ? found : found + delimiter.size());
}

bool ServerConnection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = TEMP_FAILURE_RETRY(send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
    if (count < 0) return false;
    bytes.remove_prefix(count);
  }
  return true;
}

void ServerConnection::Close() { shutdown(descriptor_, SHUT_RDWR); }

ScriptedServer::ScriptedServer(Script script, int port)
    : script_(std::move(script)), listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  setsockopt(listener_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t size = sizeof address;
  if (bind(listener_, generic, size) != 0 || listen(listener_, SOMAXCONN) != 0 ||
      getsockname(listener_, generic, &size) != 0) {
    close(listener_);
    throw std::runtime_error("cannot listen on port " + std::to_string(port));
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptConnections(); });
}

ScriptedServer::~ScriptedServer() {
  shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  close(listener_);
  for (ServerConnection& connection : connections_) connection.Close();
  for (std::thread& servant : servants_) servant.join();
}

void ScriptedServer::AcceptConnections() {
  for (int accepted;
       (accepted = TEMP_FAILURE_RETRY(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC))) >= 0;) {
    ++connectionCount_;
    servants_.emplace_back([this, &connection = connections_.emplace_back(accepted)] {
      script_(connection);
      connection.Close();
    });
  }
}

int FreePort() {
  return ScriptedServer([](ServerConnection&) {}).Port();
}

std::optional<std::string> ReceivedRequest::Header(std::string_view name) const {
  for (const std::string& line : headers) {
    if (const auto value = CStr::StartsWithNoCase(line, std::string(name) + ':')) {
      return std::string(CStr::Trim(*value));
    }
  }
  return std::nullopt;
}

std::string HttpHead(int status, std::optional<size_t> length, std::string_view headers) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\nConnection: close\r\n";
  if (length) head += "Content-Length: " + std::to_string(*length) + "\r\n";
  return head.append(headers).append("\r\n");
}

std::string HttpReply(int status, std::string_view body, std::string_view headers) {
  return HttpHead(status, body.size(), headers).append(body);
}

ScriptedHttpServer::ScriptedHttpServer()
    : server_([this](ServerConnection& connection) { Answer(connection); }) {}

void ScriptedHttpServer::On(const std::string& path, Handler handler) {
  const std::lock_guard lock(mutex_);
  handlers_[path] = std::move(handler);
}

void ScriptedHttpServer::Serve(const std::string& path, std::string_view body, int status) {
  On(path, [reply = HttpReply(status, body)](const ReceivedRequest&, ServerConnection& peer) {
    peer.Write(reply);
  });
}

void ScriptedHttpServer::Redirect(const std::string& path, const std::string& location, int status) {
  On(path, [=](const ReceivedRequest&, ServerConnection& peer) {
    peer.Write(HttpReply(status, "moved", "Location: " + location + "\r\n"));
  });
}

std::string ScriptedHttpServer::UrlOf(std::string_view path, std::string_view host) const {
  return "http://" + std::string(host) + ':' + std::to_string(Port()) + std::string(path);
}

std::vector<ReceivedRequest> ScriptedHttpServer::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> ScriptedHttpServer::RequestLines() const {
  std::vector<std::string> lines;
  for (const ReceivedRequest& request : Requests()) lines.push_back(request.method + ' ' + request.target);
  return lines;
}

ScriptedHttpServer::Handler ScriptedHttpServer::Accept(const ReceivedRequest& request) {
  const std::lock_guard lock(mutex_);
  requests_.push_back(request);
  const std::string path = request.target.substr(0, request.target.find('?'));
  if (const auto exact = handlers_.find(path); exact != handlers_.end()) return exact->second;
  for (const auto& [pattern, handler] : handlers_) {
    if (pattern.ends_with('*') && path.starts_with(pattern.substr(0, pattern.size() - 1))) return handler;
  }
  return [](const ReceivedRequest&, ServerConnection& peer) { peer.Write(HttpReply(404)); };
}

void ScriptedHttpServer::Answer(ServerConnection& connection) {
  if (const auto request = ReadHttpRequest(connection)) Accept (*request)(*request, connection);
}

}  // namespace lirra
