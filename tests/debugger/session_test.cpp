#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>

#include "debugger/debugger_client.h"
#include "debugger/wire_numbers.h"
#include "platform/worker_thread.h"
#include "player/movie/movie.h"
#include "player/printing/print_options.h"

namespace lirra {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class AskingPlayer : public DebuggedPlayer {
 public:
  std::optional<std::string> AskDebuggerAddress() override {
    events += "asked ";
    debugger->port = portOnceAsked;
    return address;
  }
  void ShowDebuggerConnectFailed() override { events += "failed "; }
  void Print(Timeline*, const PrintOptions&) override { events += "printed "; }

  std::optional<std::string> address;
  int portOnceAsked = FreePort();
  std::string events;
};

TEST(DebugSession, OpensInOrderAndHoldsTheFirstScript) {
  DebuggedPlayer player;
  player.Attach("trace('go');");
  std::vector<HeardMessage> opening = player.heard;
  EXPECT_THAT(player.Heard(Out::MenuState), IsEmpty());
  std::erase_if(opening, [](const HeardMessage& message) {
    return message.type == Out::NewObject || message.type == Out::MemberValue ||
           message.type == Out::MemberText;
  });
  const std::vector<HeardMessage> expected = {{26, Wire().U32(8)},
                                              {12, Wire().Text("movie").Text(player.UrlOf("movie.lrm"))},
                                              {12, Wire().Text("password").Text("digest")},
                                              {13, Wire().U32(RootId(player)).Text("/")},
                                              {13, Wire().U32(-2).Text("_global")},
                                              {20, Wire().U32(1)},
                                              {14, Wire().U32(1).U32(0).Text("script").Text("trace('go');")},
                                              {19, Wire().U32(0)},
                                              {15, ""}};
  EXPECT_EQ(opening, expected);

  player.Settle();
  EXPECT_EQ(player.TakeTrace(), "");
  EXPECT_EQ(player.Ask(In::Continue, {}, Out::Continued), "");
  EXPECT_EQ(player.Await(Out::Trace), Wire().Text("go"));
  EXPECT_EQ(player.Await(Out::Target), Wire().U32(-1));
}

TEST(DebugSession, WaitsForSymbolsThatComeOverTheNetwork) {
  for (const auto& [moviePath, symbolsRequest] : {std::pair("/a/movie.lrm?x=1", "GET /a/movie.lrd?x=1"),
                                                  {"/file.cgi?id=3", "GET /file.cgi.lrd?id=3"},
                                                  {"/MOVIE.LRM", "GET /MOVIE.LRM.lrd"}}) {
    const build::Movie movie = DebuggedPlayer::MovieOf("trace('go');");
    const build::Bytes symbols = movie.BuildSymbols();
    ScriptedHttpServer web;
    web.Serve("/*", std::string(symbols.begin(), symbols.end()));
    DebuggedPlayer player;
    EXPECT_FALSE(player.Load(movie.Build(), web.UrlOf(moviePath)));
    player.Await(Out::Script);
    EXPECT_THAT(web.RequestLines(), ElementsAre(symbolsRequest));
    BreakAtLine(player, 1);
    EXPECT_EQ(StopAfter(player, In::Continue), "1 breakpoint");
  }
}

// Before its symbols have come, and after.
TEST(DebugSession, BeginsForAMovieWhoseLoadBreaksOff) {
  build::Movie movie = DebuggedPlayer::MovieOf("trace('go');");
  movie.ShowFrame().Script("trace('never');");
  const build::Bytes file = movie.Build(), symbols = movie.BuildSymbols();
  for (const bool symbolsFirst : {false, true}) {
    std::atomic<bool> symbolsSent = false;
    ScriptedHttpServer web;
    web.On("/movie.lrd", [&](const ReceivedRequest&, ServerConnection& peer) {
      peer.Write(HttpHead(200, symbols.size()) + std::string(symbols.begin(), symbols.end()));
      symbolsSent = true;
    });
    web.On("/movie.lrm", [&](const ReceivedRequest&, ServerConnection& peer) {
      peer.Write(HttpHead(200, file.size()) + std::string(file.begin(), file.end() - 8));
      while (symbolsFirst && !symbolsSent) SleepMilliseconds(1);
      if (symbolsFirst) SleepMilliseconds(200);
    });
    DebuggedPlayer player;
    player.Open(web.UrlOf("/movie.lrm"));
    player.Await(Out::Processed);
    EXPECT_EQ(player.Ask(In::Continue, {}, Out::Trace), Wire().Text("go"));
  }
}

TEST(DebugSession, NeedsAPasswordButNoSymbols) {
  DebuggedPlayer player;
  build::Movie closed({.hasSymbols = true});
  closed.Script("trace('free');");
  player.WriteFile("closed.lrd", closed.BuildSymbols());
  player.Play(closed, player.UrlOf("closed.lrm"));
  EXPECT_EQ(player.TakeTrace(), "free\n");
  EXPECT_FALSE(player.debugger->Connect());

  player.Play(DebuggedPlayer::MovieOf("trace('go');"));
  player.Await(Out::Processed);
  EXPECT_THAT(player.Heard(Out::ScriptCount), IsEmpty());
  EXPECT_EQ(player.Ask(In::Continue, {}, Out::Trace), Wire().Text("go"));
}

TEST(DebugSession, ReportsSymbolsOfAnotherBuildOnce) {
  DebuggedPlayer player;
  player.WriteFile("movie.lrd", DebuggedPlayer::MovieOf("other();").BuildSymbols());
  player.Play(DebuggedPlayer::MovieOf("trace(1);"));
  EXPECT_EQ(player.Await(Out::DebugIdState), "");
  player.debugger->SendDebugIdState();
  player.Settle();
  EXPECT_EQ(player.Heard(Out::DebugIdState).size(), 1u);
}

TEST(DebugSession, AsksForAnAddressWhenNothingListensHere) {
  const struct {
    std::optional<std::string> address;
    bool listens;
    const char* events;
  } cases[] = {
      {std::nullopt, false, "asked "}, {"127.0.0.1", false, "asked failed "}, {"localhost", true, "asked "}};
  for (const auto& [address, listens, events] : cases) {
    AskingPlayer player;
    player.debugger->port = FreePort();
    player.address = address;
    if (listens) player.portOnceAsked = player.remote.Port();
    player.Play(DebuggedPlayer::MovieOf("trace('go');"));
    EXPECT_EQ(player.events, "");
    player.RunFor(20);
    EXPECT_EQ(player.events, events);
    EXPECT_EQ(player.debugger->IsConnected(), listens);
    EXPECT_EQ(player.TakeTrace(), listens ? "" : "go\n");
  }
}

TEST(DebugSession, GivesUpOnAHostThatNeverAnswers) {
  // A listener whose queue is full leaves further attempts unanswered.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int filler = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t size = sizeof address;
  ASSERT_TRUE(bind(listener, generic, size) == 0 && listen(listener, 0) == 0 &&
              getsockname(listener, generic, &size) == 0 && connect(filler, generic, size) == 0);
  AskingPlayer player;
  player.debugger->port = ntohs(address.sin_port);
  player.debugger->connectTimeoutMs = 50;
  player.Play(DebuggedPlayer::MovieOf("trace('go');"));
  player.RunFor(20);
  EXPECT_EQ(player.TakeTrace(), "go\n");
  close(filler);
  close(listener);
}

TEST(DebugSession, EveryEndResumesAStoppedScriptAndClosesTheLink) {
  const std::function<void(DebuggedPlayer&)> endings[] = {
      [](DebuggedPlayer& player) { player.remote.Close(); },
      [](DebuggedPlayer& player) { player.Send(In::Exit); },
      [](DebuggedPlayer& player) { player.remote.Write(Wire().U32(0xFFFFFFFC).U32(In::GetOption)); },
      [](DebuggedPlayer& player) { player.debugger->HandleXmlCommand("<exit/>"); },
      [](DebuggedPlayer& player) {
        player.debugger->Detach();
        EXPECT_EQ(player.Await(Out::Exit), "");
      }};
  for (const auto& end : endings) {
    DebuggedPlayer player;
    player.Attach("trace(1);\ntrace(2);\ntrace(3);");
    BreakAtLine(player, 2);
    BreakAtLine(player, 3);
    StopAfter(player, In::Continue);
    end(player);
    ASSERT_TRUE(player.RunUntil([&] { return !player.debugger->IsActive() && !player.remote.HasPeer(); }));
    EXPECT_EQ(player.TakeTrace(), "1\n2\n3\n");
    EXPECT_TRUE(player.RunFrames(3));
  }
}

TEST(DebugSession, ALaterSessionIsToldOfWhatScriptsMadeMeanwhile) {
  DebuggedPlayer player;
  player.Attach("kept = {inner: {word: 'deep'}};");
  player.debugger->Detach();
  player.Await(Out::Exit);
  player.heard.clear();
  ASSERT_TRUE(player.debugger->Connect());
  player.Await(Out::Processed);
  const uint32_t inner =
      U32At(player.Ask(In::GetMember, Wire().U32(IdIn(player, "kept")).Text("inner"), 30), 14);
  EXPECT_THAT(player.Heard(Out::NewObject), Contains(Wire().U32(inner)));
  EXPECT_THAT(player.Heard(Out::MemberText), Contains(Record(inner, "word", 2).Text("deep")));
}

TEST(DebugSession, PerformsSplitAndJoinedMessagesAndIgnoresShortOnes) {
  DebuggedPlayer player;
  player.Attach("x = 1;");
  const Wire stream = Wire()
                          .Message(In::SetSquelch, Wire().U32(7))
                          .Message(In::SetSquelch, "\1\1")
                          .Message(999, "?")
                          .Message(In::GetOption, "unended")
                          .Message(In::SetSquelch, Wire().U32(0));
  player.remote.Write(stream);
  for (const char byte : stream) {
    player.remote.Write({&byte, 1});
    player.Tick();
  }
  player.Settle();
  EXPECT_THAT(player.Heard(Out::Squelch),
              ElementsAre(Wire().U32(1), Wire().U32(0), Wire().U32(1), Wire().U32(0)));
  EXPECT_THAT(player.Heard(Out::Option), IsEmpty());
}

TEST(DebugSession, HoldsEachFrameUntilItIsAcknowledged) {
  DebuggedPlayer player;
  player.Attach("x = 1;");
  EXPECT_EQ(player.Ask(In::Continue, {}, Out::FrameDone), "");
  const int64_t frames = player.frame.framesRun;
  player.RunFor(50);
  EXPECT_EQ(player.frame.framesRun, frames);
  player.Ask(In::FrameAck, {}, Out::FrameDone);
  EXPECT_EQ(player.frame.framesRun, frames + 1);
}

TEST(DebugSession, OptionsTakeAnyCaseAndAnswerWithWhatIsInForce) {
  DebuggedPlayer player;
  player.Attach("x = 1;");
  EXPECT_EQ(player.Ask(In::GetOption, Wire().Text("script_timeout"), 32),
            Wire().Text("script_timeout").Text("15000"));
  const std::array<const char*, 3> cases[] = {{"Script_Timeout", "2500", "2500"},
                                              {"script_timeout", "-1", "2500"},
                                              {"BREAK_ON_FAULT", "On", "true"},
                                              {"break_on_fault", "yes", "false"},
                                              {"disable_script_stuck", "1", "true"},
                                              {"colour", "on", "undefined"},
                                              {"disable_script_stuck_dialog", "TRUE", "true"}};
  for (const auto& [name, value, answer] : cases)
    EXPECT_EQ(player.Ask(In::SetOption, Wire().Text(name).Text(value), Out::Option),
              Wire().Text(name).Text(answer));
  EXPECT_TRUE(player.limits.timeoutDisabled && player.limits.questionSuppressed);
}

TEST(DebugSession, MenuCommandsInBothFormsShowInTheMenuState) {
  const struct {
    uint32_t type;
    const char* xml;
    uint32_t enabled, checked;
  } steps[] = {{In::ToggleLoop, "<TOGGLE ID='loop'/>", 0x1FFD, 0xC8},
               {In::TogglePlay, "<toggle id='PLAY'/>", 0x1FFD, 0x48},
               {In::Rewind, "<REWIND/>", 0x15FD, 0x48},
               {In::Forward, "<FORWARD/>", 0x1FFD, 0x48},
               {In::Back, "<BACK/>", 0x15FD, 0x48},
               {In::ZoomIn, "<ZOOMIN/>", 0x15FF, 0x40},
               {In::ZoomOut, "<ZOOMOUT/>", 0x15FD, 0x48},
               {In::Zoom100, "<ZOOM100/>", 0x15FD, 0x44},
               {In::Home, "<HOME/>", 0x15FD, 0x48},
               {In::SetQuality, "<SETQUALITY VALUE='MEDIUM'/>", 0x15FD, 0x28}};
  for (const bool asXml : {false, true}) {
    AskingPlayer player;
    build::Movie movie = DebuggedPlayer::DebuggableMovie();
    movie.ShowFrame().ShowFrame().ShowFrame().ShowFrame();
    player.Attach(movie);
    EXPECT_EQ(player.Await(Out::MenuState), Wire().U32(0x15FD).U32(0x1C8));
    player.Ask(In::Continue, {}, Out::FrameDone);
    player.Await(Out::MenuState);
    for (const auto& [type, xml, enabled, checked] : steps) {
      asXml ? player.debugger->HandleXmlCommand(xml) : player.Send(type, Wire().Text("MEDIUM"));
      EXPECT_EQ(player.Await(Out::MenuState), Wire().U32(enabled).U32(checked)) << xml;
    }
    player.debugger->HandleXmlCommand("<TOGGLE ID='HIGHQUALITY'/>");
    EXPECT_EQ(player.Await(Out::MenuState), Wire().U32(0x15FD).U32(0x48));
    asXml ? player.debugger->HandleXmlCommand("<PRINT/>") : player.Send(In::Print);
    player.Settle();
    EXPECT_EQ(player.events, "printed ");
  }
}

TEST(DebugSession, GivesOutAndPatchesTheMovie) {
  DebuggedPlayer player;
  const build::Movie movie = DebuggedPlayer::MovieOf("function say() { trace('old' + 'old'); }\nsay();");
  player.Attach(movie);
  const build::Bytes fileBytes = movie.Build(), symbolBytes = movie.BuildSymbols();
  const std::string file(fileBytes.begin(), fileBytes.end()), symbols(symbolBytes.begin(), symbolBytes.end());
  EXPECT_EQ(player.Ask(In::GetMovieBytes, Wire().U16(0), Out::MovieBytes), file);
  EXPECT_EQ(player.Ask(In::GetSymbolsBytes, Wire().U16(0), Out::SymbolsBytes), symbols);
  EXPECT_EQ(player.Ask(In::GetMovieBytes, Wire().U16(1), Out::MovieBytes), "");
  EXPECT_EQ(player.Ask(In::GetFunctionInfo, Wire().U32(AtLine(1)).U32(9), 45), Wire().U32(AtLine(1)).U32(0));
  BreakAtLine(player, 2);
  EXPECT_EQ(player.Ask(In::GetMovieInfo, Wire().U16(0xFFFF), Out::MovieInfo),
            Wire()
                .U16(1)
                .U32(0)
                .U32(1)
                .U32(0)
                .U32(file.size())
                .U32(symbols.size())
                .U32(1)
                .U32(2)
                .U32(1)
                .U32(80)
                .Text(player.PathOf("movie.lrm"))
                .Text(player.UrlOf("movie.lrm"))
                .Text("")
                .U32(1)
                .U32(1)
                .U32(1));
  EXPECT_EQ(player.Ask(In::GetMovieInfo, Wire().U16(5), Out::MovieInfo), Wire().U16(1).U32(5).U32(0));

  const uint32_t last = file.size() - 1, word = file.find("old");
  EXPECT_EQ(player.Ask(In::GetActionBytes, Wire().U32(0).U32(last).U32(-1), 41),
            Wire().U32(0).U32(last).U32(1).U8(0));
  EXPECT_EQ(player.Ask(In::GetActionBytes, Wire().U32(0).U32(-2).U32(9), 41), Wire().U32(0).U32(-2).U32(0));
  const Wire patch = Wire().U32(0).U32(word).U32(3).Raw("new");
  EXPECT_EQ(player.Ask(In::SetActionBytes, patch, Out::ActionBytes), patch);
  StopAfter(player, In::Continue);
  const std::string pool = player.Ask(In::GetConstantPool, Wire().U16(0), Out::ConstantPool);
  EXPECT_EQ(pool,
            Wire().U16(0).U32(2).Raw(Record(0, "cp", 2).Text("new")).Raw(Record(1, "cp", 2).Text("say")));
  EXPECT_EQ(player.Ask(In::GetConstantPool, Wire().U16(3), Out::ConstantPool), Wire().U16(3).U32(0));
  EXPECT_EQ(player.Ask(In::Continue, {}, Out::Trace), Wire().Text("newnew"));
}

TEST(DebugSession, CountsAPatchOfMoreThan64KInFull) {
  DebuggedPlayer player;
  std::string source;
  for (const char name : {'a', 'b', 'c'}) source += name + (" = '" + std::string(30000, name) + "';");
  const build::Movie movie = DebuggedPlayer::MovieOf(source);
  player.Attach(movie);
  const build::Bytes bytes = movie.Build();
  const std::string file(bytes.begin(), bytes.end());
  ASSERT_GT(file.size(), 90000u);
  const std::string reply =
      player.Ask(In::SetActionBytes, Wire().U32(0).U32(0).U32(file.size()).Raw(file), Out::ActionBytes);
  EXPECT_EQ(reply, Wire().U32(0).U32(0).U32(file.size()).Raw(file));
}

TEST(DebugSession, FollowsALoadedMovieUntilItIsUnloadedWhileStopped) {
  DebuggedPlayer player;
  player.acknowledgesFrames = true;
  const build::Movie child = DebuggedPlayer::MovieOf("trace('child');\ntrace('never');");
  player.WriteFile("child.lrm", child);
  player.WriteFile("child.lrd", child.BuildSymbols());
  player.Attach("__LoadUrl('child.lrm', '_level1');");
  TurnOn(player, "lrm_load_messages");
  EXPECT_EQ(U32At(player.Ask(In::Continue, {}, Out::MovieInfo), 2), 1u);
  EXPECT_EQ(U32At(player.Await(Out::Script)), 2u);
  const Wire breakpoint = Wire().U32(1).U32(AtLine(2, 2));
  player.Await(Out::Processed);
  EXPECT_EQ(player.Ask(In::SetBreakpoint, breakpoint, Out::BreakpointsSet), breakpoint);
  EXPECT_EQ(StopAfter(player, In::Continue), "2 breakpoint");

  player.UnloadLevel(1);
  EXPECT_EQ(player.Await(Out::RemoveScript), Wire().U32(2));
  EXPECT_EQ(player.Await(Out::RemoveBreakpoints), breakpoint);
  EXPECT_EQ(player.Await(Out::MovieInfo), Wire().U16(1).U32(1).U32(0));
  player.Send(In::StepOver);
  player.Settle();
  EXPECT_TRUE(player.waitingForScriptThread);
  player.Ask(In::Continue, {}, Out::FrameDone);
}

// The debugger is told of every member a new function and its prototype object are given; they are the same,
// in the same order, as without it.
TEST(DebugSession, AFunctionMadeUnderItsEyesHasTheUsualMembers) {
  const std::string script =
      "function keys(o) { var list = []; for (var k in o) list.push(k); return '[' + list + ']'; }\n"
      "function made() {}\n"
      "QSSetPropFlags(made, null, 0, 1); QSSetPropFlags(made.prototype, null, 0, 1);\n"
      "trace(keys(made) + keys(made.prototype) + (made.prototype.constructor == made));";
  const std::string members = "[prototype,__proto__,constructor][__proto__,constructor]true";
  EXPECT_EQ(TraceOf(script), members + "\n");

  DebuggedPlayer player;
  player.Attach(script);
  player.Send(In::Continue);
  EXPECT_EQ(player.Await(Out::Trace), Wire().Text(members));
}

}  // namespace
}  // namespace lirra
