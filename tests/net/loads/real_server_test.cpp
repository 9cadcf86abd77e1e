// Loads from servers that others wrote: nginx for HTTP and HTTPS, pyftpdlib for FTP.

#include <cstdlib>

#include "net/net_player.h"
#include "platform/platform_file.h"
#include "support/server_process.h"

namespace lirra {
namespace {

std::string SiteBlock(const TestHome& home, int port, int securePort) {
  return ServerProcess::NginxHttpBlock(home, "IP:127.0.0.1",
                                       StrBuf::Format(R"(
      listen 127.0.0.1:%d; listen 127.0.0.1:%d ssl; root site;
      location /old.lrm { return 301 /child.lrm; }
      location /upload { return 200 "taken"; })",
                                                      port, securePort));
}

class Nginx : public testing::Test {
 protected:
  void TearDown() override { unsetenv("SSL_CERT_FILE"); }

  std::string Plain(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string Secure(const std::string& path, const std::string& start = "https://127.0.0.1") const {
    return start + ':' + std::to_string(securePort_) + path;
  }
  void TrustCertificate() { setenv("SSL_CERT_FILE", home_.PathOf("certificate.pem").c_str(), 1); }

  TestHome home_;
  const int port_ = FreePort();
  const int securePort_ = FreePort();
  ServerProcess server_ = ServerProcess::Nginx(home_, SiteBlock(home_, port_, securePort_), securePort_);
};

TEST_F(Nginx, ServesTheRootMovieARedirectAndAMissingFile) {
  home_.WriteFile("site/root.lrm", MovieFile("loadMovie('old.lrm', '_level1');"));
  home_.WriteFile("site/child.lrm", MovieFile("trace(_url); loadVariables('missing.txt', '_level1');"));
  NetPlayer player;
  ASSERT_TRUE(player.Open(Plain("/root.lrm")));
  EXPECT_EQ(player.Settle(), Plain("/child.lrm\n"));
  EXPECT_EQ(player.TakeWarnings(), "Warning: 404 - Not found: /missing.txt\n");
}

TEST_F(Nginx, HttpsNeedsATrustedCertificateForThatHost) {
  home_.WriteFile("site/child.lrm", MovieFile("stop();"));
  const auto outcome = [](const std::string& url) {
    NetPlayer player;
    player.Start(Call("follow", url));
    return player.Settle();
  };
  EXPECT_EQ(outcome(Secure("/child.lrm")), "URLNotFound 0\n");
  TrustCertificate();
  EXPECT_EQ(outcome(Secure("/child.lrm", "HTTPS://127.0.0.1")), "start\ncomplete 200\ninit\n");
  EXPECT_EQ(outcome(Secure("/child.lrm", "https://localhost")), "URLNotFound 0\n");
}

TEST_F(Nginx, APlainMovieReadsOverHttpsOnlyByAnInsecureEntry) {
  TrustCertificate();
  home_.WriteFile("site/data.txt", "secret");
  for (const std::string secure : {"true", "FALSE"}) {
    home_.WriteFile("site/crossdomain.xml", PolicyWith("domain='*' secure='" + secure + "'"));
    NetPlayer player;
    player.Start(Call("fetch", Secure("/data.txt")));
    EXPECT_EQ(player.Settle(), secure == "true" ? "nothing\n" : "secret\n");
  }
}

TEST_F(Nginx, AFileComesDownAndGoesUpOverHttps) {
  TrustCertificate();
  const std::string contents = NoiseOf(900000);
  home_.WriteFile("site/big.bin", contents);
  NetPlayer player;
  player.answer = {home_.PathOf("saved.bin")};
  player.Start(R"(
      down = new lirra.net.FileReference();
      up = new lirra.net.FileReference();
      down.addListener({onComplete: function () { up.browse(); }});
      up.addListener({onSelect: function () { up.upload("upload"); }, onComplete: function () { trace(up.size); }});
      down.download("big.bin");)",
               Secure("/movie.lrm"));
  EXPECT_EQ(player.Settle(), "900000\n");
  EXPECT_TRUE(PlatformFile::ReadAll(player.answer[0], SIZE_MAX) == contents);
}

TEST(Ftp, LoadsWithThePasswordInTheUrl) {
  TestHome home;
  home.WriteFile("site/sub/a.txt", "by ftp");
  const int port = FreePort();
  const ServerProcess server(StrBuf::Format("python3 -m pyftpdlib -i 127.0.0.1 -p %d -u me -P secret -d %s",
                                            port, home.PathOf("site")),
                             port);
  const struct {
    std::string user, path, text, warning;
  } cases[] = {
      {"me:secret", "/sub/a.txt", "by ftp\n", ""},
      {"me:secret", "/sub/b.txt", "nothing\n", "Warning: FTP open file error, /sub/b.txt\n"},
      {"me:secret", "/sub/", "nothing\n", "Warning: FTP open file error, /sub/\n"},
      {"me:wrong", "/sub/a.txt", "nothing\n", "Warning: Internet connect error, 127.0.0.1\n"},
  };
  for (const auto& c : cases) {
    NetPlayer player;
    player.Start(Call("fetch", StrBuf::Format("ftp://%s@127.0.0.1:%d%s", c.user, port, c.path)));
    EXPECT_EQ(player.Settle(), c.text);
    EXPECT_EQ(player.TakeWarnings(), c.warning);
  }
}

}  // namespace
}  // namespace lirra
