#include <atomic>
#include <fstream>
#include <sstream>

#include "net/http/http_request.h"
#include "net/net_player.h"
#include "platform/sync_event.h"

namespace lirra {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The most memory that the process has held since the last call, beyond what it held at that call.
size_t TakePeakGrowth() {
  static size_t start = 0;
  size_t peak = 0, now = 0;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    size_t kilobytes = 0;
    fields >> name >> kilobytes;
    if (name == "VmHWM:") peak = kilobytes << 10;
    if (name == "VmRSS:") now = kilobytes << 10;
  }
  std::ofstream("/proc/self/clear_refs") << "5";
  return peak - std::exchange(start, now);
}

// The sanitizers keep freed memory away from reuse for a while, so the process grows under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentSizeIsMeaningful = false;
#else
constexpr bool kResidentSizeIsMeaningful = true;
#endif

TEST(HttpLoad, AMoviePlaysBeforeItHasArrived) {
  const std::string padding = "padding = '" + std::string(3000, 'x') + "';";
  const std::string file = MovieFile("trace('first');\n#frame\n" + padding + "trace('second'); stop();");
  SyncEvent goOn;
  ScriptedHttpServer web;
  web.On("/slow.lrm", [&](const ReceivedRequest&, ServerConnection& peer) {
    peer.Write(HttpHead(200, file.size()) + file.substr(0, 1000));
    goOn.Wait(30000);
    peer.Write(file.substr(1000));
  });
  NetPlayer player;
  player.Start(Call("follow", web.UrlOf("/slow.lrm")) + R"(
      loader.onLoadProgress = function (clip, done, total) { if (done == total) trace("all " + total); };)");
  EXPECT_EQ(player.AwaitTrace(2), "start\nfirst\n");
  EXPECT_TRUE(player.RunFrames(3));
  EXPECT_EQ(player.TakeTrace(), "");
  goOn.Set();
  // The second frame may run as soon as its bytes are there.
  EXPECT_THAT(player.Settle(),
              testing::MatchesRegex("all " + std::to_string(file.size()) +
                                    "\n(complete 200\nsecond|second\ncomplete 200)\ninit\n"));
}

TEST(HttpLoad, NoFaultyReplyIsASuccess) {
  const std::string beginning = MovieFile("stop();").substr(0, 9);
  const struct {
    std::string reply, events, warning;
  } cases[] = {
      {HttpReply(404, "gone"), "URLNotFound 404\n", "404 - Not found: /m.lrm"},
      {HttpReply(400), "URLNotFound 400\n", "400 - Bad Request"},
      {HttpReply(505), "URLNotFound 505\n", "505 - HTTP Version"},
      {HttpReply(418), "URLNotFound 418\n", "Unrecognized HTTP status 418: /m.lrm"},
      {HttpReply(204), "URLNotFound 204\n", ""},
      {HttpReply(302), "URLNotFound 302\n", ""},
      {HttpHead(200, 100) + beginning, "start\nLoadNeverCompleted 200\n", ""},
      {HttpHead(200, {}, "Transfer-Encoding: chunked\r\n") + "9\r\n" + beginning + "\r\n",
       "start\nLoadNeverCompleted 200\n", ""},
      {"no status line\r\n\r\n", "URLNotFound 0\n", "HTTP query info error"},
      {"", "URLNotFound 0\n", "HTTP query info error"},
      {HttpReply(302, "", "Location: /m.lrm\r\n"), "URLNotFound 0\n", "HTTP send request error, 47"},
      {HttpReply(302, "", "Location: file:///m.lrm\r\n"), "URLNotFound 0\n", "HTTP query info error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    ScriptedHttpServer web;
    web.On("/m.lrm", [&](const ReceivedRequest&, ServerConnection& peer) { peer.Write(c.reply); });
    NetPlayer player;
    player.Start(Call("follow", web.UrlOf("/m.lrm")));
    EXPECT_EQ(player.Settle(), c.events);
    EXPECT_EQ(player.warnings.size(), c.warning.empty() ? 0u : 1u);
    EXPECT_THAT(player.TakeWarnings(), HasSubstr(c.warning));
  }
}

TEST(HttpLoad, OddUrlsFailWithoutARequest) {
  ScriptedHttpServer web;
  const std::string port = std::to_string(web.Port());
  const std::string urls[] = {
      web.UrlOf("/a\\r\\nX-Injected: 1"),
      web.UrlOf("/\\u65E5"),
      "rtmp://127.0.0.1:" + port + "/a",
      "gopher://127.0.0.1:" + port + "/a",
      "http://127.0.0.1:" + std::to_string(web.Port() + 65536) + "/a",
      "http://127.0.0.1:" + port + ":80/a",
      "http:///127.0.0.1:" + port + "/a",
      "http://user:secret@127.0.0.1:" + std::to_string(FreePort()) + "/a",
  };
  for (const std::string& url : urls) {
    NetPlayer player;
    player.Start(Call("follow", url));
    EXPECT_EQ(player.Settle(), "URLNotFound 0\n") << url;
    EXPECT_THAT(player.TakeWarnings(), Not(HasSubstr("secret")));
  }
  EXPECT_THAT(web.RequestLines(), IsEmpty());
}

TEST(HttpLoad, AGetNamesThePlayerAndKeepsThePasswordOutOfTheReferer) {
  ScriptedHttpServer web;
  NetPlayer player;
  player.Start(Call("follow", web.UrlOf("//a.b/c d\\u00E9.JPG", "me:secret@127.0.0.1")));
  player.Settle();
  ASSERT_THAT(web.RequestLines(), ElementsAre("GET //a.b/c%20d%E9.JPG"));
  EXPECT_THAT(web.Requests()[0].headers,
              testing::UnorderedElementsAre(
                  "Host: 127.0.0.1:" + std::to_string(web.Port()), "Authorization: Basic bWU6c2VjcmV0",
                  "User-Agent: Brambleon Lirra", "Referer: " + web.UrlOf("//a.b/c d\u00E9.JPG"),
                  "x-lirra-version: 8,0,22,0", "Cache-Control: no-transform"));
}

TEST(HttpLoad, APostCarriesItsBodyAndHeadersAndTheAnswerIsDecoded) {
  ScriptedHttpServer web;
  web.Serve("/form", "a=1&b=%41+c");
  NetPlayer player;
  player.Start(R"(
      form = new LoadVars();
      form.name = "x y";
      form.addRequestHeader("X-Custom", "yes");
      reply = new LoadVars();
      reply.onHTTPStatus = function (status) { trace(status); };
      reply.onLoad = function (ok) { trace(ok + " " + this.a + " " + this.b); };
      form.sendAndLoad(')" +
               web.UrlOf("/form") + "', reply);");
  EXPECT_EQ(player.Settle(), "200\ntrue 1 A c\n");
  ASSERT_THAT(web.RequestLines(), ElementsAre("POST /form"));
  const ReceivedRequest request = web.Requests()[0];
  EXPECT_EQ(request.body, "name=x%20y");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.Header("X-Custom"), "yes");
}

TEST(HttpLoad, TextArrivingAcrossACollectionStillReachesItsObject) {
  SyncEvent goOn;
  ScriptedHttpServer web;
  web.On("/slow.xml", [&](const ReceivedRequest&, ServerConnection& peer) {
    const std::string body = "<a k=\"v\">" + std::string(5000, 'x') + "</a>";
    peer.Write(HttpHead(200, body.size()) + body.substr(0, 1000));
    goOn.Wait(30000);
    peer.Write(body.substr(1000));
  });
  NetPlayer player;
  player.Start(R"(
      doc = new XML();
      doc.onLoad = function (ok) { trace(ok + " " + this.firstChild.attributes.k); };
      doc.load(')" +
               web.UrlOf("/slow.xml") + R"(');
      onEnterFrame = function () { if (doc.getBytesLoaded() > 0) { trace("part"); delete onEnterFrame; } };)");
  EXPECT_EQ(player.AwaitTrace(1), "part\n");
  player.gc.Collect();
  goOn.Set();
  EXPECT_EQ(player.Settle(), "true v\n");
}

TEST(HttpLoad, ABodyReadByTwoObjectsAtOnceCostsASmallMultipleOfItself) {
  if (!kResidentSizeIsMeaningful) GTEST_SKIP() << "the sanitizers hold on to freed memory";
  constexpr size_t kBody = 48 << 20;
  ScriptedHttpServer web;
  web.Serve("/body", "a=" + std::string(kBody - 2, 'x'));
  NetPlayer player;
  TakePeakGrowth();
  player.Start(R"(
      vars = new LoadVars();
      vars.onLoad = function (ok) { trace("vars " + ok + " " + this.a.length); };
      vars.load(')" +
               web.UrlOf("/body") + R"(');
      doc = new XML();
      doc.onLoad = function (ok) { trace("xml " + ok + " " + this.firstChild.nodeValue.length); };
      doc.load(')" +
               web.UrlOf("/body") + "');");
  const std::string trace = player.Settle();
  const size_t growth = TakePeakGrowth();
  EXPECT_THAT(trace, HasSubstr("vars true " + std::to_string(kBody - 2)));
  EXPECT_THAT(trace, HasSubstr("xml true " + std::to_string(kBody)));
  // Each reader holds two copies in UTF-16, its argument and what it made of it, beside the other's bytes.
  EXPECT_LT(growth, 9 * kBody) << (growth >> 20) << " MB";
}

TEST(HttpLoad, CookiesLastFromOneLoadToTheNext) {
  ScriptedHttpServer web;
  for (const std::string cookie : {"id=1", "id=2", "id=;Max-Age=0"}) {
    web.On("/jar", [=](const ReceivedRequest& request, ServerConnection& peer) {
      peer.Write(HttpReply(200, request.Header("Cookie").value_or("none"), "Set-Cookie: " + cookie + "\r\n"));
    });
    NetPlayer player;
    player.Start(Call("fetch", web.UrlOf("/jar")));
    EXPECT_EQ(player.Settle(), cookie == "id=1" ? "none\n" : cookie == "id=2" ? "id=1\n" : "id=2\n");
  }
  NetPlayer player;
  player.Start(Call("fetch", web.UrlOf("/jar")));
  EXPECT_EQ(player.Settle(), "none\n");
}

TEST(HttpLoad, AStalledLoadHoldsUpNoFrameAndEndsWithItsClipOrItsPlayer) {
  std::atomic<int> hungUp = 0;
  ScriptedHttpServer web;
  web.On("/stall*", [&](const ReceivedRequest& request, ServerConnection& peer) {
    if (request.target == "/stall-in-body") peer.Write(HttpHead(200, 100));
    peer.ReadToEnd();
    ++hungUp;
  });
  {
    NetPlayer player;
    player.Start(Call("follow", web.UrlOf("/stall-in-body")) + Call("fetch", web.UrlOf("/stall-in-head")) +
                 R"(
        loader.onLoadStart = function () { setTimeout(function () { loader.unloadClip(holder); }, 300); };)");
    EXPECT_TRUE(player.RunUntil([&] { return hungUp == 1 && web.Requests().size() == 2; }));
  }
  EXPECT_TRUE(NetPlayer().RunUntil([&] { return hungUp == 2; }));
}

TEST(HttpRequest, ReadsAReplyAsItComesAndCanBeAborted) {
  ScriptedHttpServer web;
  web.On("/send", [](const ReceivedRequest& request, ServerConnection& peer) {
    peer.Write(HttpHead(200, 100) + request.body);
    peer.ReadToEnd();
  });
  HttpRequest request;
  const uint8_t body[] = {0, 7};
  EXPECT_FALSE(request.PostStreamed("127.0.0.1", "/send", web.Port(), body, false, {"A: 1\nB: 2"}));
  ASSERT_TRUE(request.PostStreamed("127.0.0.1", "/send", web.Port(), body, false, {"Content-Type: a/b"}));
  EXPECT_EQ(web.Requests().at(0).Header("Content-Type"), "a/b");
  uint8_t byte[1];
  for (const uint8_t expected : body) {
    ASSERT_EQ(request.Read(byte), 1);
    EXPECT_EQ(byte[0], expected);
  }
  std::thread reader([&] { EXPECT_EQ(request.Read(byte), -1); });
  request.Abort();
  reader.join();
}

}  // namespace
}  // namespace lirra
