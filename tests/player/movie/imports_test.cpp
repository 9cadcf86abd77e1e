#include <gtest/gtest.h>

#include "movie_builder/movie.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "support/scripted_server.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// Exports the sprites "one" and "two". Its own frame must never run.
build::Movie ExportingMovie(int version) {
  build::Movie library({.version = version});
  const build::Id one = library.Export("one", library.Define(build::Sprite().Script("trace('one');")));
  library.Export("two", library.Define(build::Sprite().Script("trace('two');")));
  library.InitScript(one, "trace('init');").Script("trace('library frame');");
  return library;
}

build::Movie ImportingMovie(int version) {
  build::Movie movie({.version = version});
  movie.Script("trace('queued before');");
  const auto ids = movie.Import("library.lrm", {"one", "two", "missing"});
  movie.Place(1, ids[0]).Place(2, ids[1]).Place(3, ids[2]).Script("stop();");
  return movie;
}

TEST(Imports, LinkByTheVersionsOfBothMovies) {
  const struct {
    int importer, exporter;
    const char* trace;
  } cases[] = {{8, 8, "init\nqueued before\none\ntwo\n"},
               {6, 6, "init\nqueued before\none\ntwo\n"},
               {5, 5, "queued before\none\ntwo\n"},
               {5, 6, "queued before\n"}};
  for (const auto& versions : cases) {
    TestPlayer player({.draw = false});
    player.WriteFile("library.lrm", ExportingMovie(versions.exporter));
    player.Play(ImportingMovie(versions.importer));
    player.RunFrames(2);
    EXPECT_EQ(player.TakeTrace(), versions.trace) << versions.importer << " from " << versions.exporter;
    EXPECT_EQ(player.rootMovie->FindExport("two") != nullptr, versions.importer >= 6);
  }
}

TEST(Imports, AnotherHostMustAgreeFromVersion6) {
  const struct {
    int version;
    bool hasPolicy;
    const char* trace;
  } cases[] = {{5, false, "one\n"}, {7, false, ""}, {7, true, "init\none\n"}};
  for (const auto& c : cases) {
    ScriptedHttpServer web;
    const build::Bytes library = ExportingMovie(c.version).Build();
    web.Serve("/library.lrm", std::string(library.begin(), library.end()));
    if (c.hasPolicy)
      web.Serve("/crossdomain.xml",
                "<cross-domain-policy><allow-access-from domain='*'/></cross-domain-policy>");
    build::Movie movie({.version = c.version});
    const build::Id one = movie.Import(web.UrlOf("/library.lrm"), {"one"})[0];
    movie.Place(1, one).Script("stop();");
    TestPlayer player({.draw = false});
    player.Load(movie.Build(), "http://importer.invalid/movie.lrm");
    ASSERT_TRUE(player.RunUntil([&] { return player.rootMovie->currentFrame == 0; })) << c.version;
    player.RunFrames();
    EXPECT_EQ(player.TakeTrace(), c.trace) << c.version;
  }
}

TEST(Imports, MissingSourceHaltsTheMovieAndItsActions) {
  TestPlayer player({.draw = false});
  player.Play(ImportingMovie(8));
  player.RunFrames(3);
  EXPECT_EQ(player.TakeTrace(), "");
  EXPECT_EQ(player.rootMovie->currentFrame, -1);
}

TEST(Imports, OwnDefinitionStaysAndASourceIsLoadedOnce) {
  TestPlayer player({.draw = false});
  player.WriteFile("library.lrm", ExportingMovie(7));
  build::Movie movie({.version = 7});
  movie.Define(1, build::Sprite().Script("trace('own');"));
  movie.Import("library.lrm", {"one"});
  const build::Id two = movie.Import("library.lrm", {"two"})[0];
  movie.Place(1, 1).Place(2, two);
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(), "init\nown\ntwo\n");
  EXPECT_FALSE(player.libraryChain->nextMovie);
}

TEST(Imports, TagsThatLoadNothingDoNotWait) {
  TestPlayer player({.draw = false});
  build::Movie movie;
  movie.Raw(TagCode::ImportNames, build::Writer().Text("gone.lrm").U16(0).Data());
  movie.Raw(TagCode::ImportNames71, build::Writer().Text("gone.lrm").U16(0).U16(0).Data());
  movie.Raw(TagCode::ImportNames71, build::Writer().Text("http://remote.invalid/a.lrm").U16(1).U16(0).Data());
  movie.Raw(TagCode::ImportNames71, {'n', 'o', ' ', 'e', 'n', 'd'}).Script("trace('on');");
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(), "on\n");
  EXPECT_FALSE(player.libraryChain);
}

// The newer tag carries two more bytes in every version; the older one counts only up to version 7.
TEST(Imports, EachTagKeepsItsFormInEveryVersion) {
  const struct {
    int version;
    TagCode tag;
    const char* trace;
  } cases[] = {{7, TagCode::ImportNames71, "init\none\n"},
               {8, TagCode::ImportNames71, "init\none\n"},
               {7, TagCode::ImportNames, "init\none\n"},
               {8, TagCode::ImportNames, ""}};
  for (const auto& c : cases) {
    TestPlayer player({.draw = false});
    player.WriteFile("library.lrm", ExportingMovie(7));
    build::Writer body;
    body.Text("library.lrm");
    if (c.tag == TagCode::ImportNames71) body.U8(1).U8(0);
    build::Movie movie({.version = c.version});
    movie.Raw(c.tag, body.U16(1).U16(1).Text("one").Data()).Place(1, 1).Script("stop();");
    player.Play(movie);
    player.RunFrames();
    EXPECT_EQ(player.TakeTrace(), c.trace) << c.version << " " << static_cast<int>(c.tag);
  }
}

TEST(Imports, LongChainOfLibrariesIsCutShort) {
  TestPlayer player({.draw = false});
  const auto importerOf = [](int number) {
    build::Movie movie;
    movie.Import(std::to_string(number) + ".lrm", {});
    return movie;
  };
  for (int i = 0; i < 100; ++i) player.WriteFile(std::to_string(i) + ".lrm", importerOf(i + 1));
  player.Play(importerOf(0));
  EXPECT_TRUE(player.FindLibraryMovieByUrl("63.lrm"));
  EXPECT_FALSE(player.FindLibraryMovieByUrl("64.lrm"));
}

TEST(Imports, CirclesOfImportsEnd) {
  TestPlayer player({.draw = false});
  for (const std::string name : {"a", "b"}) {
    build::Movie library({.version = 7});
    library.Export(name, library.Define(build::Sprite().Script("trace('" + name + "');")));
    library.Import("a.lrm", {"a"});
    library.Import("b.lrm", {"b"});
    player.WriteFile(name + ".lrm", library);
  }
  build::Movie movie({.version = 7});
  const auto ids = movie.Import("a.lrm", {"a", "b"});
  movie.Place(1, ids[0]).Place(2, ids[1]).Script("stop();");
  player.Play(movie);
  player.RunFrames(2);
  EXPECT_EQ(player.TakeTrace(), "a\nb\n");
  EXPECT_FALSE(player.rootMovie->FindExport("nowhere"));
}

}  // namespace
}  // namespace lirra
