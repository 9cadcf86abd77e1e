#include "player/loading/load_request.h"

#include <gtest/gtest.h>

#include "builtins/clips/clip_load_request.h"
#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/loading/load_queue.h"
#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"
#include "support/scripted_server.h"
#include "support/test_player.h"

namespace lirra {
namespace {

class LoadRequests : public testing::Test {
 protected:
  void WriteMovie(const std::string& name, const std::string& script, build::MovieHeader header = {}) {
    build::Movie movie(header);
    movie.Script(script);
    player.WriteFile(name, movie);
  }
  ScriptObject* RootMember(std::string_view name) {
    return player.rootMovie->scriptObject->Get(name).ObjectOrNull();
  }
  std::unique_ptr<LoadRequest> Request(const std::string& url) {
    auto request = std::make_unique<LoadRequest>();
    request->url = url;
    request->requester = player.rootMovie->Context();
    return request;
  }
  void PlayWithDataObject(int version = 8) {
    player.PlayScript("data = {onData: function (text) { trace(text + ' ' + this._bytesLoaded); }};",
                      version);
    RootMember("data")->SetKind(NativeKind::LoadVars);
  }
  bool QueueDataLoad(const std::string& url) {
    auto request = Request(url);
    request->kind.data = true;
    request->targetObject = RootMember("data");
    return player.QueueLoadRequest(std::move(request));
  }
  std::string TraceAfter(int frames) {
    player.RunFrames(frames);
    return player.TakeTrace();
  }

  TestPlayer player{{.draw = false}};
};

TEST_F(LoadRequests, LevelsAreLoadedReplacedAndUnloaded) {
  // A movie that may read local files is not allowed a query.
  const build::MovieHeader header{.usesNetwork = true};
  WriteMovie("level.lrm", "trace(this + ' ' + from);", header);
  WriteMovie("root.lrm", "trace('new root');", header);
  build::Movie movie(header);
  movie.Script("getURL('level.lrm?from=a', '_level2'); getURL('level.lrm?from=b', '_level3');").ShowFrame(3);
  movie.Script("getURL('', '_level2');").ShowFrame(2).Script("getURL('root.lrm', '_level0');");
  player.Play(movie);
  EXPECT_EQ(TraceAfter(2), "_level3 b\n_level2 a\n");
  player.RunFrames(2);
  EXPECT_TRUE(!player.FindLevel(2) && player.FindLevel(3));
  EXPECT_EQ(TraceAfter(2), "new root\n");
  EXPECT_FALSE(player.FindLevel(3));
}

// Only -1 is no level; a level below 0 lies beneath level 0.
TEST_F(LoadRequests, NegativeLevelIsLoadedBeneathLevelZero) {
  const build::MovieHeader header{.usesNetwork = true};
  WriteMovie("level.lrm", "trace(this);", header);
  build::Movie movie(header);
  movie.Script("getURL('level.lrm', '_level-2'); getURL('level.lrm', '_level-1');").ShowFrame(3);
  movie.Script("getURL('', '_level-2'); stop();");
  player.Play(movie);
  EXPECT_EQ(TraceAfter(2), "_level-2\n");
  const Movie* level = player.FindLevel(-2);
  ASSERT_TRUE(level && level->displayObject);
  EXPECT_EQ(player.display->root->FirstChild(), level->displayObject);
  EXPECT_EQ(player.openedUrls.size(), 1u) << "_level-1 is a window";
  player.RunFrames(2);
  EXPECT_FALSE(player.FindLevel(-2));
}

TEST_F(LoadRequests, ClipTakesAMovieAndIsEmptiedAgain) {
  WriteMovie("child.lrm", "mark = 1; trace('child ' + _name);");
  build::Movie movie;
  movie.Place(1, movie.Define(build::Sprite()),
              {.name = "a", .actions = {{build::ClipAction::kData, "trace('data');"}}});
  movie.Script("loadMovie('child.lrm', 'a');").ShowFrame(3);
  movie.Script("trace(a.mark); loadMovie('', 'a');").ShowFrame().Script("trace(a + ' ' + a.mark); stop();");
  player.Play(movie);
  EXPECT_EQ(TraceAfter(5), "data\nchild a\n1\n_level0.a undefined\n");
}

TEST_F(LoadRequests, LoadsSurviveCollectionsAndLeaveNothingBehind) {
  build::Movie library;
  library.Export("clip", library.Define(build::Sprite().Script("trace('imported');")));
  player.WriteFile("library.lrm", library);
  build::Movie child;
  child.Place(1, child.Import("library.lrm", {"clip"})[0]).Script("stop();");
  player.WriteFile("child.lrm", child);
  player.WriteFile("a.txt", "a");
  for (const GcStress stress : {GcStress::CollectAlways, GcStress::MarkAlways}) {
    PlayWithDataObject();
    player.gc.SetStress(stress);
    QueueDataLoad("a.txt");
    auto request = Request("child.lrm");
    request->target = "_level1";
    player.QueueLoadRequest(std::move(request));
    EXPECT_EQ(TraceAfter(3), "a 1\nimported\n");

    const std::weak_ptr<MovieBuffer> files[] = {player.FindLevel(1)->Buffer(), player.libraryChain->Buffer()};
    player.ResetAll();
    player.gc.SetStress(GcStress::None);
    for (const auto& file : files) EXPECT_TRUE(file.expired());
  }
}

TEST_F(LoadRequests, LocalMovieOfTheOtherSandboxIsRefused) {
  WriteMovie("network.lrm", "trace('ran');", {.usesNetwork = true});
  player.PlayScript("getURL('network.lrm', '_level1');");
  EXPECT_EQ(TraceAfter(3), "");
  EXPECT_NE(player.TakeWarnings(), "");
}

TEST_F(LoadRequests, NoLevelNumberEscapesTheChoiceOfASandbox) {
  WriteMovie("other.lrm", "");
  player.PlayScript("getURL('other.lrm', '_level15999');");
  player.RunFrames(2);
  ASSERT_TRUE(player.FindLevel(15999));
  EXPECT_NE(player.FindLevel(15999)->Context(), player.rootMovie->Context());
}

TEST_F(LoadRequests, VariablesMakeTheirLevelAndDecodeByTheirMark) {
  using namespace std::string_literals;
  for (const std::string& text :
       {"v=%C3%A9"s, "\xEF\xBB\xBFv=\xC3\xA9"s, "\xFF\xFEv\0=\0\xE9\0"s, "\xFE\xFF\0v\0=\0\xE9\x41"s}) {
    player.WriteFile("text.txt", text);
    build::Movie movie;
    movie.Script("loadVariables('text.txt', '_level3');")
        .ShowFrame(2)
        .Script("trace(_level3.v == '\xC3\xA9');");
    player.Play(movie);
    EXPECT_EQ(TraceAfter(2), "true\n") << testing::PrintToString(text);
  }
}

TEST_F(LoadRequests, DataObjectHearsOfEachLoadOnce) {
  player.WriteFile("text.txt", "MRL, but text");
  player.WriteFile("empty.txt", "");
  const std::pair<const char*, const char*> cases[] = {{"text.txt", "MRL, but text 13\n"},
                                                       {"empty.txt", "undefined undefined\n"},
                                                       {"missing.txt", "undefined undefined\n"},
                                                       {"http://remote.invalid/", "undefined undefined\n"}};
  for (const auto& [url, trace] : cases) {
    PlayWithDataObject();
    QueueDataLoad(url);
    EXPECT_EQ(TraceAfter(3), trace) << url;
  }
}

TEST_F(LoadRequests, TextTooLongForAStringArrivesAsUndefinedWithAWarning) {
  player.WriteFile("long.txt", std::string(ScriptString::kMaxLength + 1, 'x'));
  PlayWithDataObject();
  QueueDataLoad("long.txt");
  EXPECT_EQ(TraceAfter(2), "undefined " + std::to_string(ScriptString::kMaxLength + 1) + "\n");
  EXPECT_THAT(player.TakeWarnings(), testing::HasSubstr("cannot be a string"));
}

TEST_F(LoadRequests, LaterRequestForAnObjectReplacesTheEarlierFromVersion8) {
  player.WriteFile("a.txt", "a");
  player.WriteFile("b.txt", "b");
  for (const int version : {7, 8}) {
    PlayWithDataObject(version);
    QueueDataLoad("a.txt");
    QueueDataLoad("b.txt");
    EXPECT_EQ(TraceAfter(2), version == 8 ? "b 1\n" : "a 1\nb 1\n");
  }
  player.settings.config.localFileReadDisable = true;
  EXPECT_FALSE(QueueDataLoad("a.txt"));
}

// Only the later of two movies loaded into one clip or level could be seen; from version 8 only it is loaded.
TEST_F(LoadRequests, LaterLoadIntoATargetReplacesTheEarlierFromVersion8) {
  for (const int version : {7, 8}) {
    player.PlayScript(
        "l = new MovieClipLoader();"
        "l.addListener({onLoadError: function (clip, why) { trace(clip + ' ' + why); }});"
        "createEmptyMovieClip('a', 1); createEmptyMovieClip('b', 2);"
        "l.loadClip('one.lrm', a); l.loadClip('two.lrm', b); l.loadClip('three.lrm', '_level0.a');"
        "l.loadClip('four.lrm', 3); l.loadClip('five.lrm', '_level3');",
        version);
    const std::string a = "_level0.a URLNotFound\n", b = "_level0.b URLNotFound\n",
                      level = "_level3 URLNotFound\n";
    EXPECT_EQ(TraceAfter(1), version == 8 ? a + b + level : a + b + a + level + level) << version;
  }
}

// A script that asks for loads without end is refused from some number on, and warned once a frame.
TEST_F(LoadRequests, QueueHoldsABoundedNumberOfRequests) {
  const std::string loads = "n = 0; for (i = 0; i < " + std::to_string(LoadQueue::kMaxRequests + 10) +
                            "; i++) n += l.loadClip('missing.lrm', a); trace(n);";
  build::Movie movie({.version = 7});
  movie
      .Script(
          "l = new MovieClipLoader(); l.addListener({onLoadError: function () { errors++; }});"
          "createEmptyMovieClip('a', 1);")
      .Script("errors = 0; " + loads)
      .ShowFrame(2)
      .Script("trace(errors); " + loads + " stop();");
  player.Play(movie);
  const std::string bound = std::to_string(LoadQueue::kMaxRequests);
  EXPECT_EQ(TraceAfter(2), bound + "\n" + bound + "\n" + bound + "\n");
  EXPECT_EQ(player.TakeWarnings(), "Warning: More than " + bound +
                                       " loads were asked for in one frame; the rest are dropped\n"
                                       "Warning: More than " +
                                       bound + " loads were asked for in one frame; the rest are dropped\n");
}

TEST_F(LoadRequests, ClipLoaderHearsOfAForbiddenUrl) {
  player.PlayScript(
      "loader = {broadcastMessage: function (a, b, c, d) { trace(a + ' ' + b + ' ' + c + ' ' + d); }};");
  auto request = Request("http://remote.invalid/a.lrm");
  request->target = "_level0";
  request->loader = std::make_unique<ClipLoadRequest>();
  request->loader->listener = RootMember("loader");
  player.QueueLoadRequest(std::move(request));
  EXPECT_EQ(TraceAfter(1), "onLoadError _level0 IllegalRequest 0\n");
}

// The loader of a movie from another site may not read its variables, but is handed the clip to place it.
TEST_F(LoadRequests, ClipLoaderIsHandedTheClipOfAnotherSite) {
  ScriptedHttpServer web;
  build::Movie other;
  other.Script("stop();");
  const build::Bytes bytes = other.Build();
  web.Serve("/other.lrm", std::string(bytes.begin(), bytes.end()));
  build::Movie movie;
  movie.Script(
      "l = new MovieClipLoader(); l.addListener({"
      "onLoadComplete: function (clip) { trace('complete ' + typeof clip); },"
      "onLoadInit: function (clip) { clip._x = 50; trace('init ' + holder._x); }});"
      "l.loadClip('" +
      web.UrlOf("/other.lrm") + "', createEmptyMovieClip('holder', 1)); stop();");
  player.Load(movie.Build(), "http://own.invalid/movie.lrm");
  std::string trace;
  ASSERT_TRUE(
      player.RunUntil([&] { return (trace += player.TakeTrace()).find("init") != std::string::npos; }));
  EXPECT_EQ(trace, "complete movieclip\ninit 50\n");
}

TEST_F(LoadRequests, FunctionLinkNeedsItsClipAndQueuesForTheNextFrame) {
  player.PlayScript("function f(text) { trace(this + ' ' + text); getURL('PXCommand:note', text); }");
  for (const char* url : {"QSfunction:f,a,b", "qsfunction:f"}) {
    auto request = Request(url);
    request->clipRef = player.rootMovie->scriptObject->GetClipRef();
    player.QueueLoadRequest(std::move(request));
  }
  player.QueueLoadRequest(Request("qsfunction:f,no clip"));
  player.ProcessLoadQueue();
  EXPECT_EQ(player.TakeTrace(), "_level0 a,b\n_level0 undefined\n");
  EXPECT_FALSE(player.loadQueue.IsEmpty());
}

TEST_F(LoadRequests, WindowsAndCommandsGoToTheHost) {
  const auto play = [&](bool usesNetwork) {
    build::Movie movie({.usesNetwork = usesNetwork});
    movie.Script(
        "getURL('http://site.invalid/', '_blank'); getURL('javascript:f()', '_self'); "
        "getURL('pxcommand:unknown', 'x');");
    player.Play(movie, player.UrlOf(usesNetwork ? "network.lrm" : "files.lrm"));
    player.RunFrames();
    return std::exchange(player.openedUrls, {}).size();
  };
  EXPECT_EQ(play(false), 0u);
  EXPECT_EQ(play(true), 2u);
  player.scriptAccess = ScriptAccess::Never;
  EXPECT_EQ(play(true), 1u);
  EXPECT_EQ(player.hostCommands, std::vector<std::string>(3, "pxcommand:unknown x"));
}

TEST_F(LoadRequests, SystemEventFollowsADottedName) {
  player.PlayScript("_global.A = {B: {broadcastMessage: function (e, n) { trace(e + n); return true; }}};");
  EXPECT_TRUE(player.SendSystemEvent("A.B", "onX", {ScriptValue::FromSmallInt(1)}));
  EXPECT_FALSE(player.SendSystemEvent("A.C", "onX"));
  EXPECT_EQ(player.TakeTrace(), "onX1\n");
}

TEST_F(LoadRequests, MovieOpenedAfterAnAbortRunsItsScripts) {
  player.PlayScript("function f() { f(); } f();");
  WriteMovie("next.lrm", "trace('runs');");
  ASSERT_TRUE(player.Open(player.PathOf("next.lrm")));
  EXPECT_EQ(player.TakeTrace(), "runs\n");
}

}  // namespace
}  // namespace lirra
