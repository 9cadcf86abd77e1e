#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "foundation/gc/gc.h"
#include "player/settings/platform_settings.h"
#include "stream/shared_objects/shared_object_list.h"
#include "stream/shared_objects/shared_object_store.h"
#include "support/rtmp_wire.h"
#include "support/site_player.h"

namespace lirra {
namespace {

class LocalObjects : public testing::Test {
 protected:
  static constexpr char kScoresFile[] = "/games.example/games/play.lrm/scores.sol";

  // Each in a player of its own.
  static std::string Run(const std::string& script, std::string_view url = SitePlayer::kUrl,
                         int version = 8) {
    return SitePlayer().Run(script, url, version);
  }
  static std::string WithScores(const std::string& script) {
    return Run("so = SharedObject.getLocal('scores'); d = so.data;" + script);
  }
  static std::string Tag(const std::string& body) { return wire::U16(0xBF) + wire::U32(body.size()) + body; }
  static std::string FileOf(std::string_view name, const std::string& members) {
    return Tag("TCSO" + wire::U16(4) + wire::U32(0) + wire::Name(name) + wire::U32(0) + members);
  }
  static std::string Member(std::string_view name, const std::string& value) {
    return wire::Name(name) + value + '\0';
  }

  const TestHome home_;
};

TEST_F(LocalObjects, AreStoredInTheirFormatAndRemovedWhenEmpty) {
  EXPECT_EQ(WithScores("trace(so.getSize()); d.n = 1; trace(so.flush()); trace(so.getSize());"
                       "trace(so == SharedObject.getLocal('/scores'));"),
            "0\ntrue\n41\ntrue\n");
  EXPECT_EQ(ContentsOf(StoreRoot() + kScoresFile),
            wire::Bytes({0, 0xBF, 0,   0, 0,    0x23, 'T', 'C', 'S', 'O', 0, 4, 0, 0,
                         0, 0,    0,   6, 's',  'c',  'o', 'r', 'e', 's', 0, 0, 0, 0,
                         0, 1,    'n', 0, 0x3F, 0xF0, 0,   0,   0,   0,   0, 0, 0}));
  EXPECT_EQ(WithScores("trace(d.n); so.clear(); trace(so.data.n); d.n = 5;"), "1\nundefined\n");
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::IsEmpty());
}

TEST_F(LocalObjects, KeepEveryKindOfValueAcrossARestart) {
  WithScores(
      "d.text = 'h\\u00E9\\u4E2D'; d.when = new Date(86400000); d.xml = new XML('<a b=\"c\"/>');"
      "d.list = [1, {deep: true}]; d.same = d.list[1]; d.list[1].loop = d.list; d.code = report;");
  EXPECT_EQ(
      WithScores(
          "trace([d.text, d.when.getTime(), d.xml, d.same == d.list[1], d.same.loop == d.list, d.code]);"),
      "hé中,86400000,<a b=\"c\" />,true,true,undefined\n");
}

TEST_F(LocalObjects, NoticeAChangeAtAnyDepth) {
  const struct {
    const char *change, *read, *expected;
  } cases[] = {
      {"d.a.b.c = 2", "d.a.b.c", "2"},
      {"delete d.a.b.c", "d.a.b.c", "undefined"},
      {"d.list.push(7)", "d.list[3]", "7"},
      {"o = d.list[1]; d.list.shift(); so.flush(); o.n = 9", "d.list[0].n", "9"},
      {"o = d.list[0]; d.list.reverse(); so.flush(); o.n = 9", "d.list[2].n", "9"},
      {"o = d.list[0]; d.list.sortOn('n', 2); so.flush(); o.n = 9", "d.list[2].n", "9"},
      {"o = {}; d.list.splice(1, 0, o); so.flush(); o.n = 9", "d.list[1].n", "9"},
      {"o = d.x = d.y = {}; d.x = 0; so.flush(); o.n = 9", "d.y.n", "9"},
      {"o = d.a; delete d.a; d.z = o; so.flush(); o.b.c = 9", "d.z.b.c", "9"},
  };
  for (const auto& c : cases) {
    WithScores("so.clear(); so.data.a = {b: {c: 1}}; so.data.list = [{n: 1}, {n: 2}, {n: 3}];");
    WithScores(c.change);
    EXPECT_EQ(WithScores(std::string("trace(") + c.read + ")"), c.expected + std::string("\n")) << c.change;
  }
}

// Not only the member action writes members.
TEST_F(LocalObjects, KeepAChangeWhateverWritesIt) {
  const char* changes[] = {
      "with (d) { n = 5; }",
      "__SetVariable('d.n', 5);",
      "__SetVariable('/:d.n', 5);",
      "d.watch('n', function () { return 5; }); d.n = 1;",
      "LoadVars.prototype.decode.call(d, 'n=5');",
  };
  for (const char* change : changes) {
    WithScores("so.clear(); so.data.n = 1;");
    EXPECT_EQ(WithScores(std::string(change) + "trace(d.n);"), "5\n") << change;
    EXPECT_EQ(WithScores("trace(d.n)"), "5\n") << change;
  }
}

TEST_F(LocalObjects, AreNotWrittenAgainForBeingRead) {
  WithScores("d.n = {m: 1};");
  const std::string file = StoreRoot() + kScoresFile;
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(file, longAgo);
  EXPECT_EQ(WithScores("trace(d.n.m);"), "1\n");
  EXPECT_EQ(std::filesystem::last_write_time(file), longAgo);
}

TEST_F(LocalObjects, AreSavedWhenTheirScriptObjectDies) {
  SitePlayer player;
  player.Run(
      "function drop() { for (i = 0; i < 5; i++) { QSnative(2106, 204)(so = {}, i + 'counted'); so.data.n = "
      "1; } }"
      "function cycle() { for (i = 0; i < 5; i++) { so = SharedObject.getLocal(i + 'swept'); so.self = so; "
      "so.data.n = 2; } }"
      "function read() { trace(SharedObject.getLocal('0swept').data.n); }");
  player.Do("drop");
  // A stale word on the machine stack may keep one or another alive.
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::Contains(testing::EndsWith("counted.sol")));
  player.Do("cycle");
  player.gc.Collect();
  player.RunFrames();
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::Contains(testing::EndsWith("swept.sol")));
  player.gc.SetStress(GcStress::CollectAlways);
  EXPECT_EQ(player.Do("read"), "2\n");
  player.gc.SetStress(GcStress::None);
  player.ResetAll();
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::SizeIs(10));
}

TEST_F(LocalObjects, DataTooDeepToStoreFailsWithoutHarm) {
  WithScores("d.n = 1");
  EXPECT_EQ(WithScores("head = tail = {}; for (i = 0; i < 50000; i++) tail = tail.next = {};"
                       "d.chain = head; tail.n = 1; trace(so.flush()); delete d.chain; trace(so.flush());"),
            "false\ntrue\n");
}

TEST_F(LocalObjects, LieWhereTheirMovieAndNameSay) {
  const struct {
    const char *url, *arguments, *file;
    int version = 8;
  } cases[] = {
      {SitePlayer::kUrl, "'s', '/games'", "games.example/games/s.sol"},
      {SitePlayer::kUrl, "'s', '/'", "games.example/s.sol"},
      {SitePlayer::kUrl, "'a/b', '/games/'", "games.example/games/#a/b.sol"},
      {SitePlayer::kUrl, "'..', '/'", "games.example/...sol"},
      {SitePlayer::kUrl, "'\\u4E2D', '/'", "games.example/E#4B#8A#D.sol"},
      {"http://WWW.Games.example:81/m.lrm?x=/y", "'s'", "www.games.example/m.lrm/s.sol"},
      {"http://www.games.example/m.lrm", "'s'", "games.example/m.lrm/s.sol", 6},
      {"https://games.example/m.lrm", "'s', null, true", "games.example/m.lrm/s.ssl"},
      {"http://localhost/m.lrm", "'s'", "#localhost/m.lrm/s.sol"},
      {"file:///C:/My%20Movies/a.lrm", "'s'", "localhost/C_VOL/My Movies/a.lrm/s.sol"},
      {"file:///movies/a.lrm", "'s', '/movies'", "localhost/movies/s.sol"},
      {"file:///movies/a.lrm", "'s', 'file:///movies'", "localhost/movies/a.lrm/s.sol"},
  };
  for (const auto& c : cases) {
    Run(std::string("SharedObject.getLocal(") + c.arguments + ").data.n = 1;", c.url, c.version);
    EXPECT_THAT(FilesBelow(StoreRoot()), testing::ElementsAre(c.file));
    std::filesystem::remove_all(StoreRoot());
  }
}

TEST_F(LocalObjects, HostileNamesAndPathsMakeNoObject) {
  const struct {
    const char* arguments;
    const char* url = SitePlayer::kUrl;
  } cases[] = {
      {"''"},
      {"'../x'"},
      {"'a/../../x'"},
      {"'a//b'"},
      {"'a\\\\b'"},
      {"'a b'"},
      {"'#x'"},
      {"'a\\nb'"},
      {"'s', '/other'"},
      {"'s', '/gam'"},
      {"'s', '/games/..'"},
      {"'s', '/games/../..'"},
      {"'s', null, true"},
      {"'s'", "http://games.example/Support/./LirraPlayer/sys/m.lrm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(std::string("trace(SharedObject.getLocal(") + c.arguments + "));", c.url),
              "SharedObject.Failed\nnull\n")
        << c.arguments << ' ' << c.url;
  }
}

TEST_F(LocalObjects, LongNamesAreHashedAndToldApart) {
  const std::string open =
      "long = new Array(300).join('n'); a = SharedObject.getLocal(long + 'a');"
      "b = SharedObject.getLocal(long + 'A');";
  Run(open + "a.data.n = 1; b.data.n = 2;");
  EXPECT_THAT(FilesBelow(StoreRoot()),
              testing::ElementsAre(testing::MatchesRegex("games.example/##[0-9A-F]{16}/00000001.sol"),
                                   testing::MatchesRegex("games.example/##[0-9A-F]{16}/00000002.sol")));
  EXPECT_EQ(Run(open + "trace([a.data.n, b.data.n]);"), "1,2\n");
}

TEST_F(LocalObjects, ForeignFilesAreIgnoredAndDamagedOnesReadAsFarAsTheyGo) {
  WithScores("");
  const std::string n = Member("n", wire::Number(1)), good = FileOf("scores", n);
  const struct {
    std::string file;
    const char* value;
  } cases[] = {
      {Tag("TCSO" + wire::U16(2) + wire::Name("scores") + wire::U32(0) + n), "1\n"},
      {FileOf("scores", n + wire::Name("m") + wire::Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF})), "1\n"},
      {FileOf("other", n), "undefined\n"},
      {good.substr(0, good.size() - 1), "undefined\n"},
      {Tag("TCSO" + wire::U16(5) + wire::Name("scores") + wire::U32(0) + n), "undefined\n"},
      {Tag("XXXX" + good.substr(10)), "undefined\n"},
  };
  for (const auto& c : cases) {
    home_.WriteFile(StoreRoot() + kScoresFile, c.file);
    EXPECT_EQ(WithScores("trace(d.n)"), c.value);
  }
}

TEST_F(LocalObjects, AFileOfTheOldLayoutGoesOnlyOnceItIsSafeInTheNew) {
  const std::string old = LegacyStoreRoot() + "/games.example/é.sol";
  const std::string open = "trace(SharedObject.getLocal('\\u00E9', '/').data.n);";
  home_.WriteFile(old, "not a shared object");
  EXPECT_EQ(Run(open), "undefined\n");
  EXPECT_EQ(ContentsOf(old), "not a shared object");

  const std::string contents = FileOf("é", Member("n", wire::Number(1)));
  home_.WriteFile(old, contents);
  {
    SitePlayer forbidden;
    forbidden.settings.config.localStorageLimit = 1;
    EXPECT_EQ(forbidden.Run(open), "1\n");
  }
  EXPECT_EQ(ContentsOf(old), contents);
  EXPECT_EQ(Run(open), "1\n");
  EXPECT_EQ(ContentsOf(old), "missing");
  EXPECT_EQ(ContentsOf(StoreRoot() + "/games.example/C#3A#9.sol"), contents);
}

TEST_F(LocalObjects, AWriteThatIsCutShortLeavesTheOldContents) {
  WithScores("d.n = 1");
  const std::string before = ContentsOf(StoreRoot() + kScoresFile);
  const std::string script =
      "so = SharedObject.getLocal('scores'); so.data.n = new Array(5000).join('x');"
      "function save() { trace(so.flush()); }";
  rlimit usual;
  getrlimit(RLIMIT_FSIZE, &usual);
  SitePlayer player;
  player.Run(script);

  // Past the file-size limit a write fails as on a full disk, and the player lives on.
  const auto saveOverTheLimit = [&] {
    const rlimit noCore{};
    const rlimit tight{2000, usual.rlim_max};
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_FSIZE, &tight);
    const bool failed = player.Do("save") == "false\n";
    setrlimit(RLIMIT_FSIZE, &usual);
    std::exit(failed && ContentsOf(StoreRoot() + kScoresFile) == before ? 0 : 1);
  };
  EXPECT_EXIT(saveOverTheLimit(), testing::ExitedWithCode(0), "");
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::ElementsAre(std::string(kScoresFile).substr(1)));

  EXPECT_EQ(player.Do("save"), "true\n");
  EXPECT_GT(ContentsOf(StoreRoot() + kScoresFile).size(), 5000u);
}

TEST_F(LocalObjects, WritesLeftUnfinishedByADeadPlayerDoNotCountAndAreClearedAway) {
  WithScores("d.n = 1");
  const std::filesystem::path folder = std::filesystem::path(StoreRoot() + kScoresFile).parent_path();
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  // Both forms of name, each older than a write can take, and one that may still be under way.
  for (const char* name : {".lirra0123456789ab", ".lirraAbC123", ".lirra00112233aabb"}) {
    std::ofstream(folder / name) << std::string(150 * 1024, 'x');
    if (name != std::string_view(".lirra00112233aabb"))
      std::filesystem::last_write_time(folder / name, longAgo);
  }
  SitePlayer player;
  EXPECT_EQ(player.sharedObjects->SiteUsage(SharedObjectStore::SitesOf("http://games.example")), 1024);
  // Counted, they would pass the site's limit of 100 KB, and the flush would wait for the user.
  EXPECT_EQ(player.Run("so = SharedObject.getLocal('scores'); so.data.n = 2; trace(so.flush());"), "true\n");
  EXPECT_THAT(FilesBelow(folder.string()), testing::UnorderedElementsAre(".lirra00112233aabb", "scores.sol"));
}

TEST_F(LocalObjects, CountingAndDeletingStayInTheSitesFolder) {
  SitePlayer player;
  EXPECT_EQ(player.Run(
                "for (i = 0; i < 3; i++) { so = SharedObject.getLocal('d/' + i); so.data.n = 1; so.close(); }"
                "trace([SharedObject.getDiskUsage(_url), SharedObject.deleteAll(_url)]);"),
            "undefined,undefined\n");
  const std::string precious = home_.WriteFile("documents/letter", std::string(5000, 'x'));
  std::filesystem::create_directory_symlink(home_.PathOf("documents"), StoreRoot() + "/games.example/link");
  const std::vector<std::string> site = SharedObjectStore::SitesOf("http://games.example");
  EXPECT_EQ(player.sharedObjects->SiteUsage(site), 3 * 1024);
  player.sharedObjects->DeleteSite(site);
  EXPECT_TRUE(std::filesystem::is_empty(StoreRoot()));
  EXPECT_TRUE(std::filesystem::exists(precious));

  player.ResetAll();
  const std::vector<std::string> settings = FilesBelow(LegacyStoreRoot());
  ASSERT_THAT(settings, testing::Contains("www.corvantine.invalid/support/lirraplayer/sys/settings.sol"));
  for (const char* url : {"http://www.corvantine.invalid", "http://..", "http://", ""})
    player.sharedObjects->DeleteSite(SharedObjectStore::SitesOf(url));
  EXPECT_EQ(FilesBelow(LegacyStoreRoot()), settings);
}

}  // namespace
}  // namespace lirra
