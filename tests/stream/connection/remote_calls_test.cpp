#include "stream/connection/connection_player.h"

namespace lirra::wire {
namespace {

using Parts = std::initializer_list<std::string>;

std::string EnvelopeHeader(std::string_view name, bool mustUnderstand, const std::string& value) {
  return Name(name) + Bytes({mustUnderstand}) + U32(value.size()) + value;
}
std::string EnvelopeBody(std::string_view target, const std::string& value,
                         std::string_view response = "null") {
  return Name(target) + Name(response) + U32(value.size()) + value;
}
std::string Envelope(Parts headers, Parts bodies, int version = 0) {
  std::string bytes = U16(version);
  for (const Parts& parts : {headers, bodies}) {
    bytes += U16(parts.size());
    for (const std::string& part : parts) bytes += part;
  }
  return bytes;
}
std::string StrictArray(Parts elements) {
  std::string bytes = '\x0A' + U32(elements.size());
  for (const std::string& element : elements) bytes += element;
  return bytes;
}

class RemoteCalls : public testing::Test {
 protected:
  void Start(const std::string& script) {
    player_.Start("nc.connect('gateway');" + script + R"(
      function responder(name) { return {onResult: function (r) { trace(name + " " + r); }}; }
      function verbose(info) { trace([info.level, info.code, info.description, info.details].join("|")); })",
                  web_.UrlOf("/movie.lrm"));
  }
  std::string AwaitPost(size_t index) {
    EXPECT_TRUE(player_.RunUntil([&] { return web_.Requests().size() > index; }));
    return web_.Requests().at(index).body;
  }

  ScriptedHttpServer web_;
  ConnectionPlayer player_;
};

TEST_F(RemoteCalls, OneFramesCallsShareAnEnvelopeWithTheStandingHeaders) {
  web_.Serve("/gateway", Envelope({}, {EnvelopeBody("/2/onResult", Number(20)),
                                       EnvelopeBody("/1/onResult", Number(10))}));
  const std::string text(300, 'x');
  Start(R"(
    nc.addHeader("a", false, 1); nc.addHeader("b", true, [2]); nc.addHeader("c", true, 3); nc.addHeader("a", true, 4);
    nc.call("one", responder("first"), ")" +
        text + R"(", [5]);
    nc.call("two", responder("second"));
    nc.call("three", null);
    function more() { nc.addHeader("b"); nc.call("four", responder("fourth")); })");
  const std::string a = EnvelopeHeader("a", true, Number(4)), c = EnvelopeHeader("c", true, Number(3));
  EXPECT_EQ(player_.AwaitTrace(2), "second 20\nfirst 10\n");
  EXPECT_EQ(
      AwaitPost(0),
      Envelope({a, EnvelopeHeader("b", true, StrictArray({Number(2)})), c},
               {EnvelopeBody("one", StrictArray({String(text), StrictArray({Number(5)})}), "/1"),
                EnvelopeBody("two", StrictArray({}), "/2"), EnvelopeBody("three", StrictArray({}), "/")}));
  EXPECT_EQ(web_.Requests()[0].Header("Content-Type"), "application/x-amf");

  web_.Serve("/gateway", Envelope({}, {EnvelopeBody("/1/onResult", Number(11)),
                                       EnvelopeBody("/3/onResult", Number(30))}));
  player_.Do("more");
  EXPECT_EQ(player_.AwaitTrace(1), "fourth 30\n");
  EXPECT_EQ(AwaitPost(1), Envelope({a, c}, {EnvelopeBody("four", StrictArray({}), "/3")}));
}

TEST_F(RemoteCalls, AReplyReachesMethodsAndErrorsClimb) {
  web_.Serve("/gateway", Envelope({EnvelopeHeader("token", true, StrictArray({Number(1), Number(2)})),
                                   EnvelopeHeader("optional", false, Null())},
                                  {EnvelopeBody("inner/add", StrictArray({Number(1), Number(2)})),
                                   EnvelopeBody("/1/onStatus", Status("harmless")),
                                   EnvelopeBody("/1/onStatus", Status("a", "error")),
                                   EnvelopeBody("/9/onError", Status("nobody's")),
                                   EnvelopeBody("deafen", Null()), EnvelopeBody("/1/onError", Status("b"))}));
  Start(R"(
    System.onStatus = function (info) { trace("system " + info.code); };
    nc.token = function (t) { trace("token " + t); };
    nc.inner = {add: function (a, b) { trace(a + b); }};
    nc.deafen = function () { delete this.onStatus; };
    nc.call("m", {});)");
  EXPECT_EQ(player_.AwaitTrace(4), "token 1,2\n3\na\nsystem b\n");
}

TEST_F(RemoteCalls, FailuresAreReported) {
  const std::string result = EnvelopeBody("/1/onResult", Null());
  const std::pair<std::string, std::string> cases[] = {
      {HttpReply(500), "NetConnection.Call.Failed|HTTP: Status 500|gateway"},
      {"", "NetConnection.Call.Failed|HTTP: Failed|gateway"},
      {HttpReply(200, Envelope({}, {result}, 1)), "NetConnection.Call.BadVersion||"},
      {HttpReply(200, Envelope({EnvelopeHeader("vital", true, Null())}, {result})),
       "Client.Header.MustUnderstand|vital|"},
  };
  for (const auto& c : cases) {
    web_.On("/gateway",
            [reply = c.first](const ReceivedRequest&, ServerConnection& peer) { peer.Write(reply); });
    Start("nc.onStatus = verbose; nc.call('m', responder('unwanted'));");
    EXPECT_EQ(player_.AwaitTrace(1), "error|" + c.second + '\n');
  }
}

TEST_F(RemoteCalls, CallsAreAnsweredAfterTheConnectionIsClosedOrForgotten) {
  web_.Serve("/gateway", Envelope({}, {EnvelopeBody("/1/onResult", Number(1))}));
  Start("nc.onStatus = verbose; nc.call('m', responder('closed')); nc.close(); nc.call('late');");
  EXPECT_EQ(player_.AwaitTrace(3),
            "status|NetConnection.Connect.Closed|undefined|undefined\nstatus|||\nclosed 1\n");
  Start("nc.call('m', responder('forgotten')); delete nc;");
  player_.gc.Collect();
  EXPECT_EQ(player_.AwaitTrace(1), "forgotten 1\n");
  EXPECT_EQ(web_.Requests().size(), 2u);
}

TEST_F(RemoteCalls, AnotherHostsReplyIsReadOnlyWithItsConsent) {
  const std::string elsewhere = web_.UrlOf("/elsewhere", "localhost");
  web_.Serve("/elsewhere", Envelope({}, {EnvelopeBody("/1/onResult", String("secret"))}));
  web_.Redirect("/gateway", elsewhere, 307);
  for (const std::string& prelude :
       {"nc = new NetConnection(); nc.connect('" + elsewhere + "');", std::string()}) {
    Start(prelude + "nc.onStatus = function (info) { trace(info.code); }; nc.call('m', responder('read'));");
    EXPECT_EQ(player_.AwaitTrace(1), "NetConnection.Call.Prohibited\n") << prelude;
  }
  web_.Serve("/crossdomain.xml",
             "<cross-domain-policy><allow-access-from domain='*'/></cross-domain-policy>");
  ConnectionPlayer admitted;
  admitted.Start("nc.connect('gateway'); nc.call('m', {onResult: function (r) { trace(r); }});",
                 web_.UrlOf("/movie.lrm"));
  EXPECT_EQ(admitted.AwaitTrace(1), "secret\n");
}

}  // namespace
}  // namespace lirra::wire
