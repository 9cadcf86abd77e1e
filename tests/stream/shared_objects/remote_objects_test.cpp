#include <gmock/gmock.h>

#include "stream/connection/connection_player.h"
#include "support/site_player.h"

namespace lirra {
namespace {

std::string ObjectEvent(int type, const std::string& body = {}) {
  return wire::BigEndian(type, 1) + wire::U32(body.size()) + body;
}

wire::Packet ObjectMessage(const std::string& events, uint32_t flags = 0, std::string_view name = "room") {
  return {wire::kSharedObject, wire::Name(name) + wire::U32(7) + wire::U32(flags) + wire::U32(0xAB) + events};
}

// Such as "room 7 0 171: 3 a {b: 1}; 10 c;".
std::string DescribeObjectMessage(const wire::Packet& packet) {
  wire::Cursor message{packet.payload};
  std::string text = message.TakeName();
  for (int word = 0; word < 3; ++word) text += ' ' + std::to_string(message.TakeNumber(4));
  for (text += ':'; !message.rest.empty(); text += ';') {
    const uint64_t type = message.TakeNumber(1);
    wire::Cursor body{message.Take(message.TakeNumber(4))};
    text += ' ' + std::to_string(type);
    if (type == 3 || type == 10) text += ' ' + body.TakeName();
    if (!body.rest.empty()) text += ' ' + wire::Describe(body.rest);
  }
  return text;
}

std::string RoomScript(const std::string& url, const std::string& persistence = "false") {
  return "function show(info) { trace([info.code, info.name, info.oldValue].join(' ')); }"
         "nc.onStatus = function (info) { if (info.level == 'error') trace('nc ' + info.code); };"
         "function join() { nc.connect('" +
         url +
         "'); so.connect(nc); }"
         "so = SharedObject.getRemote('room', '" +
         url + "', " + persistence +
         ");"
         "so.onSync = function (list) { for (var i = 0; i < list.length; i++) show(list[i]); "
         "trace('synced'); };"
         "join();";
}

class RemoteObjects : public testing::Test {
 protected:
  // Connects and completes the first synchronization.
  void Join(const std::string& script) {
    player_.Start(RoomScript(server_.UrlOf("app")) + script);
    EXPECT_EQ(NextMessage(), "room 0 0 0: 1;");
    EXPECT_EQ(Tell(ObjectEvent(11), 1), "synced\n");
  }
  std::string NextMessage() {
    if (!player_.RunUntil([&] { return server_.Received(wire::kSharedObject).size() > read_; }))
      return "nothing";
    return DescribeObjectMessage(server_.Received(wire::kSharedObject)[read_++]);
  }
  std::string Sent(std::string_view function) {
    player_.Do(function);
    return NextMessage();
  }
  std::string Tell(const std::string& events, size_t lines) {
    server_.Peer().Send(ObjectMessage(events));
    return player_.AwaitTrace(lines);
  }
  static std::string Change(std::string_view name, double value) {
    return ObjectEvent(4, wire::Name(name) + wire::Number(value));
  }
  static std::string Success(std::string_view name) { return ObjectEvent(5, wire::Name(name)); }

  ScriptedRtmpServer server_;
  ConnectionPlayer player_;
  size_t read_ = 0;
};

TEST_F(RemoteObjects, ChangesGoOutOneBatchAtATime) {
  Join("function first() { so.data.a = {b: 1}; so.data.other = null; } function deeper() { so.data.a.b++; }");
  EXPECT_EQ(Sent("first"), "room 7 0 171: 3 a {b: 1}; 10 other;");
  player_.Do("deeper");
  player_.RunFrames(3);
  EXPECT_EQ(Tell(ObjectEvent(5, wire::Name("a") + wire::Name("other")), 2),
            "success other undefined\nsynced\n");
  EXPECT_EQ(NextMessage(), "room 7 0 171: 3 a {b: 2};");
  EXPECT_EQ(Tell(Success("a"), 2), "success a undefined\nsynced\n");
}

TEST_F(RemoteObjects, ADeletionWaitsForTheServerAndCanBeTakenBack) {
  Join(
      "function drop() { delete so.data.a; } function restore() { so.data.a = 2; }"
      "function has() { trace(so.data.hasOwnProperty('a')); }");
  Tell(Change("a", 1), 2);
  EXPECT_EQ(Sent("drop"), "room 7 0 171: 10 a;");
  player_.Do("restore");
  server_.Peer().Send(ObjectMessage(Success("a")));
  EXPECT_EQ(NextMessage(), "room 7 0 171: 3 a 2;");
  Tell(Success("a"), 2);

  EXPECT_EQ(Sent("drop"), "room 7 0 171: 10 a;");
  player_.Do("has");
  EXPECT_EQ(Tell(Success("a"), 3), "true\nsuccess a undefined\nsynced\n");
  player_.Do("has");
  EXPECT_EQ(player_.TakeTrace(), "false\n");
}

TEST_F(RemoteObjects, AChangeOfLetterCaseIsAChange) {
  Join("function lower() { so.data.t = 'abc'; } function upper() { so.data.t = 'ABC'; }");
  EXPECT_EQ(Sent("lower"), "room 7 0 171: 3 t 'abc';");
  Tell(Success("t"), 2);
  EXPECT_EQ(Sent("upper"), "room 7 0 171: 3 t 'ABC';");
}

TEST_F(RemoteObjects, AChangeIsSentWhateverWritesIt) {
  Join(
      "function first() { so.data.a = 1; so.data.b = 1; so.data.c = 1; }"
      "function second() { with (so.data) { a = 2; } __SetVariable('so.data.b', 2);"
      "  so.data.watch('c', function () { return 2; }); so.data.c = 1; }");
  EXPECT_EQ(Sent("first"), "room 7 0 171: 3 a 1; 3 b 1; 3 c 1;");
  Tell(ObjectEvent(5, wire::Name("a") + wire::Name("b") + wire::Name("c")), 4);
  EXPECT_EQ(Sent("second"), "room 7 0 171: 3 a 2; 3 b 2; 3 c 2;");
}

// Only what the scripts change goes back, but all of that, even from a watcher of the server's change.
TEST_F(RemoteObjects, TheServersChangesAreNotTakenForTheScripts) {
  Join(
      "o = {}; function first() { so.data.x = o; so.data.y = o; } function later() { o.k = 1; }"
      "function watch() { so.data.watch('x', function (name, old, v) { so.data.seen = v; return v; }); }");
  EXPECT_EQ(Sent("first"), "room 7 0 171: 3 x {}; 3 y {};");
  Tell(Success("x") + Success("y"), 3);
  player_.Do("watch");
  EXPECT_EQ(Tell(Change("x", 1), 2), "change x [object Object]\nsynced\n");
  EXPECT_EQ(NextMessage(), "room 7 0 171: 3 seen 1;");
  Tell(Success("seen"), 2);
  EXPECT_EQ(Sent("later"), "room 7 0 171: 3 y {k: 1};");
}

TEST_F(RemoteObjects, TheServersEventsAreReported) {
  Join(
      "so.setFps(0); function set() { so.data.a = 5; } function hurry() { so.setFps(10); }"
      "so.hello = function (n) { trace('hello ' + n); }; function call() { so.send('hello', 1, 'x'); }");
  EXPECT_EQ(Tell(Change("a", 1) + ObjectEvent(99, "skipped") + Change("a", 2), 3),
            "change a undefined\nchange a 1\nsynced\n");
  player_.Do("set");
  player_.RunFrames(3);
  EXPECT_EQ(Tell(Change("a", 3), 2), "reject a 5\nsynced\n");
  EXPECT_EQ(Tell(ObjectEvent(9, wire::Name("a")) + ObjectEvent(9, wire::Name("b")) + ObjectEvent(8), 3),
            "delete a undefined\nclear undefined undefined\nsynced\n");
  EXPECT_EQ(Tell(ObjectEvent(6, wire::String("CLOSE")) + ObjectEvent(6, wire::String("clear")) +
                     ObjectEvent(6, wire::String("hello") + wire::Number(4)) +
                     ObjectEvent(7, wire::Name("No.Access") + wire::Name("error")),
                 2),
            "hello 4\nnc No.Access\n");
  player_.Do("set");
  EXPECT_EQ(Sent("call"), "room 7 0 171: 6 'hello' 1 'x';");
  EXPECT_EQ(Sent("hurry"), "room 7 0 171: 3 a 5;");
}

TEST_F(RemoteObjects, DamagedAndMisdirectedMessagesChangeNothing) {
  Join("so.leave = function () { so.close(); nc.close(); trace('left'); };");
  server_.Peer().Send(ObjectMessage(Change("a", 1), 0, "other"));
  server_.Peer().Send(ObjectMessage(Change("a", 1), 2));
  server_.Peer().Send({wire::kSharedObject, wire::Name("room")});
  server_.Peer().Send(ObjectMessage('\4' + wire::U32(0xFFFFFFFF) + wire::Name("a") + wire::Number(1)));
  // The value may not be taken from beyond the event's end.
  server_.Peer().Send(ObjectMessage(ObjectEvent(4, wire::Name("a") + '\0') + ObjectEvent(99, "12345678")));
  EXPECT_EQ(Tell(Change("b", 1) + ObjectEvent(6, wire::String("leave")) + Change("c", 1), 3),
            "left\nchange b undefined\nsynced\n");
}

TEST_F(RemoteObjects, UnconfirmedChangesAreSentAgainAfterALostConnection) {
  Join(
      "function set() { so.data.a = 1; } function leave() { so.close(); }"
      "nc.onStatus = function (info) { if (!nc.isConnected) trace('lost'); };");
  EXPECT_EQ(Sent("set"), "room 7 0 171: 3 a 1;");
  server_.Peer().Disconnect();
  EXPECT_EQ(player_.AwaitTrace(1), "lost\n");
  EXPECT_EQ(Sent("join"), "room 7 0 171: 1;");
  server_.Peer(1).Send(ObjectMessage(Change("early", 1) + ObjectEvent(11)));
  EXPECT_EQ(player_.AwaitTrace(1), "synced\n");
  EXPECT_EQ(NextMessage(), "room 7 0 171: 3 a 1;");
  EXPECT_EQ(Sent("leave"), "room 7 0 171: 2;");
}

TEST_F(RemoteObjects, OneThatIsKeptOnDiskRemembersWhatWasNotConfirmed) {
  const std::string script = RoomScript(server_.UrlOf("app"), "'/'") + "trace(so.data.a); so.data.a = 1;";
  for (const size_t run : {0, 1}) {
    player_.Start(script);
    EXPECT_EQ(player_.TakeTrace(), run == 0 ? "undefined\n" : "1\n");
    // The release of the run before may or may not have got through.
    std::string use = NextMessage();
    if (use.ends_with(": 2;")) use = NextMessage();
    EXPECT_EQ(use, run == 0 ? "room 0 3 0: 1;" : "room 7 3 171: 1;");
    server_.Peer(run).Send(ObjectMessage(ObjectEvent(11), 3));
    EXPECT_EQ(player_.AwaitTrace(1), "synced\n");
    EXPECT_EQ(NextMessage(), "room 7 3 171: 3 a 1;");
  }
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::ElementsAre("127.0.0.1/app/room.sor"));
}

TEST_F(RemoteObjects, RefuseWhatDoesNotFit) {
  player_.Start(
      "function report(info) { trace(info.code); } System.onStatus = report;"
      "for (i in urls = ['http://h/app', 'rtmp://h', 'rtmp://h/a/..', 'rtmp://h/a b'])"
      "  if (SharedObject.getRemote('x', urls[i], '/')) trace(urls[i]);"
      "so = SharedObject.getRemote('x', 'rtmp://proxy/?rtmp://h/app?a=1', true); so.onStatus = report;"
      "trace(so == SharedObject.getRemote('x', 'rtmp://h/app', '/')); trace(so.flush());"
      "nc.connect('" +
      server_.UrlOf("other") +
      "'); trace(so.connect(nc));"
      "trace(SharedObject.getLocal('x').connect(nc));");
  const std::string failed = "SharedObject.Failed\n";
  EXPECT_EQ(player_.TakeTrace(),
            failed + failed + failed + failed +
                "SharedObject.BadPersistence\ntrue\nfalse\nSharedObject.UriMismatch\nfalse\nfalse\n");
}

TEST(SharedRoom, TwoPlayersSeeEachOthersChanges) {
  std::vector<RtmpPeer*> members;
  ScriptedRtmpServer server([&](RtmpPeer& peer, const wire::Packet& packet) {
    if (packet.type != wire::kSharedObject) return false;
    wire::Cursor message{std::string_view(packet.payload).substr(ObjectMessage("").payload.size())};
    const uint64_t type = message.TakeNumber(1);
    const std::string body(message.Take(message.TakeNumber(4)));
    if (type == 1) members.emplace_back(&peer)->Send(ObjectMessage(ObjectEvent(11)));
    if (type != 3) return true;
    for (RtmpPeer* member : members)
      member->Send(ObjectMessage(member == &peer ? ObjectEvent(5, wire::Name(wire::Cursor{body}.TakeName()))
                                                 : ObjectEvent(4, body)));
    return true;
  });
  ConnectionPlayer ann, bob;
  for (ConnectionPlayer* player : {&ann, &bob}) {
    player->Start(RoomScript(server.UrlOf("app")) +
                  "function make() { so.data.a = {b: 1}; } function raise() { trace(++so.data.a.b); }");
    EXPECT_EQ(player->AwaitTrace(1), "synced\n");
  }
  ann.Do("make");
  EXPECT_EQ(ann.AwaitTrace(2), "success a undefined\nsynced\n");
  EXPECT_EQ(bob.AwaitTrace(2), "change a undefined\nsynced\n");
  bob.Do("raise");
  EXPECT_EQ(bob.AwaitTrace(3), "2\nsuccess a undefined\nsynced\n");
  EXPECT_EQ(ann.AwaitTrace(2), "change a [object Object]\nsynced\n");
  ann.Do("raise");
  EXPECT_EQ(ann.TakeTrace(), "3\n");
}

}  // namespace
}  // namespace lirra
