// A server that others wrote, running on loopback for as long as the object lives.
#pragma once

#include <sys/types.h>

#include <string>

namespace lirra {

class TestHome;

class ServerProcess {
 public:
  // Returns when the server listens on the port. Throws when it ends instead.
  ServerProcess(const std::string& command, int port);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // `blocks` are the "http" or "rtmp" block of its configuration; their paths are relative to the home.
  static ServerProcess Nginx(const TestHome& home, const std::string& blocks, int port);
  // The same as a media server whose application "live" relays what is published to it.
  static ServerProcess NginxRtmp(const TestHome& home, int port);
  // An "http" block around one server, with a new "certificate.pem" for the name, such as "IP:127.0.0.1".
  static std::string NginxHttpBlock(const TestHome& home, const std::string& name, const std::string& server);

 private:
  pid_t process_;
};

}  // namespace lirra
