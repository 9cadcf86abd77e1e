#include "net/policy/policy_manager.h"

#include "net/net_player.h"
#include "net/security/security_context.h"
#include "platform/sync_event.h"
#include "player/movie/movie.h"

namespace lirra {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class CrossDomain : public testing::Test {
 protected:
  CrossDomain() { web_.Serve("/data*", "data"); }

  ScriptedHttpServer web_;
  NetPlayer player_;
};

TEST_F(CrossDomain, LoadsFromOneHostShareOneFetchOfItsPolicy) {
  web_.Serve("/crossdomain.xml", PolicyWith("domain='*.movies.example'"));
  player_.Start(Call("fetch", web_.UrlOf("/data")) + Call("fetch", web_.UrlOf("/data")), kForeignMovie);
  EXPECT_EQ(player_.Settle(), "data\ndata\n");
  EXPECT_THAT(web_.RequestLines(), ElementsAre("GET /crossdomain.xml", "GET /data", "GET /data"));
}

TEST_F(CrossDomain, WithoutAGrantTheRequestIsNeverSent) {
  ScriptedHttpServer elsewhere;
  elsewhere.Serve("/p.xml", PolicyWith("domain='*'"));
  const std::string replies[] = {
      HttpReply(404, PolicyWith("domain='*'")),
      HttpReply(200, PolicyWith("domain='other.example'")),
      HttpHead(200, 500) + PolicyWith("domain='*'"),
      HttpReply(302, "", "Location: " + elsewhere.UrlOf("/p.xml", "localhost") + "\r\n"),
  };
  for (const std::string& reply : replies) {
    web_.On("/crossdomain.xml", [=](const ReceivedRequest&, ServerConnection& peer) { peer.Write(reply); });
    NetPlayer player;
    player.Start(Call("fetch", web_.UrlOf("/data")), kForeignMovie);
    EXPECT_EQ(player.Settle(), "nothing\n") << reply;
    EXPECT_THAT(player.TakeWarnings(), HasSubstr("Access to " + web_.UrlOf("/data") + " is not permitted"));
  }
  EXPECT_THAT(web_.RequestLines(), testing::Each("GET /crossdomain.xml"));
}

// A level that is yet to be made has no domain of its own, so the movie that asks must be granted access.
TEST_F(CrossDomain, VariablesForANewLevelAlsoWaitForAGrant) {
  player_.Start("loadVariables('" + web_.UrlOf("/data") + "', '_level3');", kForeignMovie);
  player_.Settle();
  EXPECT_THAT(web_.RequestLines(), ElementsAre("GET /crossdomain.xml"));
  EXPECT_THAT(player_.TakeWarnings(), HasSubstr("Access to " + web_.UrlOf("/data") + " is not permitted"));
}

TEST_F(CrossDomain, ANamedPolicyOpensOnlyItsFolder) {
  web_.Serve("/data/open/p.xml", PolicyWith("domain='*'"));
  player_.Start(Call("System.security.loadPolicyFile", web_.UrlOf("/data/open/p.xml")) +
                    Call("fetch", web_.UrlOf("/data/open/a")) + Call("fetch", web_.UrlOf("/data/b")),
                kForeignMovie);
  player_.Settle();
  EXPECT_THAT(web_.RequestLines(),
              testing::UnorderedElementsAre("GET /data/open/p.xml", "GET /crossdomain.xml", "GET /data/open/a"));
}

TEST_F(CrossDomain, ATargetAboveTheRootIsRefusedAtOnce) {
  player_.Start(Call("fetch", web_.UrlOf("/../data")), kForeignMovie);
  EXPECT_EQ(player_.Settle(), "nothing\n");
  EXPECT_THAT(web_.RequestLines(), IsEmpty());
}

TEST_F(CrossDomain, ARedirectNeedsThePolicyOfTheHostItLeadsTo) {
  web_.Redirect("/own", web_.UrlOf("/data", "localhost"));
  for (const bool granted : {true, false}) {
    web_.Serve("/crossdomain.xml", PolicyWith(granted ? "domain='127.0.0.1'" : "domain='other'"));
    NetPlayer player;
    player.Start("data = " + Call("fetch", web_.UrlOf("/own")) +
                 "data.onData = function (text) { trace(text + ' ' + this.getBytesLoaded()); };");
    const std::string trace = player.Settle();
    if (granted) {
      EXPECT_EQ(trace, "data 4\n");
    } else {
      EXPECT_EQ(trace, "undefined 0\n");  // Once, although both the stream and the policy end the load.
    }
  }
}

TEST_F(CrossDomain, OnlyOldContentMayReadFromANeighborWithoutAPolicy) {
  const struct {
    int version;
    StandingAnswer configured;
    std::string host, text;
  } cases[] = {
      {6, StandingAnswer::Allow, "a.localhost", "data\n"},
      {6, StandingAnswer::Deny, "a.localhost", "nothing\n"},
      {6, StandingAnswer::Allow, "b.localhost", "nothing\n"},
      {7, StandingAnswer::Allow, "a.localhost", "nothing\n"},
  };
  for (const auto& c : cases) {
    NetPlayer player;
    player.settings.config.legacyDomainMatching = c.configured;
    player.Start(Call("fetch", web_.UrlOf("/data", c.host)), "http://www.a.localhost/m.lrm", c.version);
    EXPECT_EQ(player.Settle(), c.text) << c.version << ' ' << c.host;
  }
}

TEST_F(CrossDomain, TheUserIsAskedOnceAboutANeighbor) {
  const std::string fetch = Call("fetch", web_.UrlOf("/data", "a.localhost"));
  player_.Start(fetch + fetch, "http://www.a.localhost/m.lrm", 6);
  EXPECT_EQ(player_.Settle(), "");
  EXPECT_EQ(std::count_if(player_.warnings.begin(), player_.warnings.end(),
                          [](const std::string& line) { return line.starts_with("Legacy domain match"); }),
            1);
  player_.rootMovie->Context()->Domain().ReleaseLegacyWaiting(true);
  EXPECT_EQ(player_.Settle(), "data\ndata\n");
}

TEST_F(CrossDomain, AnHttpPolicyOpensOnlyHighPorts) {
  player_.Start("", kForeignMovie);
  SecurityContext* movie = player_.rootMovie->Context();
  // The policy of a socket's host is looked for on port 80, where a test cannot listen: so it is handed in.
  player_.policies->Register("http://127.0.0.1/crossdomain.xml", movie);
  player_.policies->StartQueuedLoads();
  player_.policies->OnPolicyFileLoaded("http://127.0.0.1/crossdomain.xml", PolicyWith("domain='*'"));
  for (const int port : {1023, 1024}) {
    std::optional<bool> answer;
    player_.policies->CheckRequest(std::make_unique<PolicyCheckRequest>(
        player_, movie, "xmlsocket://127.0.0.1:" + std::to_string(port), [&](bool allowed) { answer = allowed; }));
    EXPECT_EQ(answer, port == 1024);
  }
}

TEST_F(CrossDomain, ASocketPolicyOpensThePortsThatItNames) {
  const ScriptedServer chat([](ServerConnection&) {});
  const std::string port = std::to_string(chat.Port());
  const std::string grant = PolicyWith("domain='*' to-ports='" + port + "'");
  const struct {
    std::string reply, events;
  } cases[] = {
      {grant + '\0' + "<", "true\n"},
      {grant, "true\n"},
      {PolicyWith("domain='*' to-ports='1024'"), "false\n"},
      {grant + std::string(20480, ' '), "false\n"},
      {"", "false\n"},
  };
  for (const auto& c : cases) {
    const ScriptedServer keeper([&](ServerConnection& peer) {
      if (peer.Read(23) == std::string("<policy-file-request/>") + '\0') peer.Write(c.reply);
    });
    const int before = chat.ConnectionCount();
    NetPlayer player;
    player.Start(Call("System.security.loadPolicyFile", "xmlsocket://127.0.0.1:" + std::to_string(keeper.Port())) +
                     "s = new XMLSocket(); s.onConnect = function (ok) { trace(ok); };" +
                     "s.connect('127.0.0.1', " + port + ");",
                 kForeignMovie);
    EXPECT_EQ(player.Settle(), c.events) << c.reply.substr(0, 100);
    EXPECT_EQ(chat.ConnectionCount() - before, c.events == "true\n");
  }
}

TEST_F(CrossDomain, AThirdSocketPolicyWaitsForOneOfTwoToEnd) {
  SyncEvent release;
  const ScriptedServer first([&](ServerConnection&) { release.Wait(30000); });
  const ScriptedServer second([](ServerConnection& peer) { peer.ReadToEnd(); });
  const ScriptedServer third([](ServerConnection&) {});
  std::string script;
  for (const ScriptedServer* server : {&first, &second, &third}) {
    script += Call("System.security.loadPolicyFile", "xmlsocket://127.0.0.1:" + std::to_string(server->Port()));
  }
  player_.Start(script, kForeignMovie);
  ASSERT_TRUE(player_.RunUntil([&] { return first.ConnectionCount() + second.ConnectionCount() == 2; }));
  player_.RunFrames(3);
  EXPECT_EQ(third.ConnectionCount(), 0);
  release.Set();
  EXPECT_TRUE(player_.RunUntil([&] { return third.ConnectionCount() == 1; }));
}

}  // namespace
}  // namespace lirra
