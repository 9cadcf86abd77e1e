#include "support/server_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/socket.h"
#include "platform/worker_thread.h"
#include "support/test_player.h"

namespace lirra {

ServerProcess::ServerProcess(const std::string& command, int port) {
  const std::string line = "PATH=/usr/bin:/usr/sbin:$PATH; exec " + command + " 2>/dev/null";
  process_ = fork();
  if (process_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execl("/bin/sh", "sh", "-c", line.c_str(), nullptr);
    _exit(127);
  }
  while (!Socket().Connect("localhost", port)) {
    if (waitpid(process_, nullptr, WNOHANG) != 0) throw std::runtime_error("did not start: " + command);
    SleepMilliseconds(20);
  }
}

ServerProcess::~ServerProcess() {
  kill(process_, SIGKILL);
  waitpid(process_, nullptr, 0);
}

ServerProcess ServerProcess::Nginx(const TestHome& home, const std::string& blocks, int port) {
  const std::string file =
      home.WriteFile("nginx.conf", blocks + " daemon off; master_process off; pid nginx.pid;");
  return ServerProcess("nginx -e stderr -p " + home.PathOf("") + " -c " + file, port);
}

ServerProcess ServerProcess::NginxRtmp(const TestHome& home, int port) {
  return Nginx(
      home,
      "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so; events {} rtmp { access_log off; server { "
      "listen 127.0.0.1:" +
          std::to_string(port) + "; application live { live on; } } }",
      port);
}

std::string ServerProcess::NginxHttpBlock(const TestHome& home, const std::string& name,
                                          const std::string& server) {
  const std::string command =
      "cd " + home.PathOf("") +
      " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=test"
      " -keyout key.pem -out certificate.pem -addext subjectAltName=" +
      name + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("no certificate");
  return "events {} http { access_log off; client_body_temp_path t1; proxy_temp_path t2; fastcgi_temp_path "
         "t3; "
         "uwsgi_temp_path t4; scgi_temp_path t5; "
         "server { ssl_certificate certificate.pem; ssl_certificate_key key.pem; " +
         server + " } }";
}

}  // namespace lirra
