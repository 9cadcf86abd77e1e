#include "net/net_player.h"

namespace lirra {
namespace {

using testing::HasSubstr;

constexpr char kMachineTrustFile[] = "system/Corvanti/Lirra/LirraPlayerTrust/movies.cfg";
constexpr char kAdministratorFile[] = "system/Corvanti/Lirra/qxs.cfg";

// Starts the script in the sandbox of that name.
void StartInSandbox(NetPlayer& player, const std::string& sandbox, const std::string& script) {
  if (sandbox == "localTrusted") player.WriteFile(kMachineTrustFile, player.PathOf("movie.lrm"));
  player.Start((sandbox == "localWithNetwork" ? "#network\n" : "") +
                   std::string("trace(System.security.sandboxType);") + script,
               sandbox == "remote" ? kForeignMovie : "");
  ASSERT_EQ(player.TakeTrace(), sandbox + '\n');
}

TEST(Sandbox, EachTypeMayMakeOnlyItsKindsOfRequest) {
  const std::string sandboxes[] = {"remote", "localWithFile", "localWithNetwork", "localTrusted"};
  const std::string transfer =
      "f = new lirra.net.FileReference(); f.addListener({onComplete: function () { trace('reached'); }});";
  const struct {
    std::string script;
    std::string allowed;  // A letter for each sandbox in turn.
  } kinds[] = {
      {"fetch('file://' + home + 'data');", "-y-y"},
      {"fetch(home + 'data');", "-y-y"},
      {"loadMovie('file://' + home + 'child.lrm', '_level1');", "-yyy"},
      {"fetch(open + 'data');", "y-yy"},
      {"fetch(closed + 'data');", "---y"},
      {"loadMovie(closed + 'child.lrm', '_level1');", "y-yy"},
      {"getURL(closed + 'page', '_blank');", "y-yy"},
      {"getURL('http:///a.invalid/page', '_blank');", "y-yy"},
      {"getURL('file:////a.b/../etc/passwd', '_blank');", "--yy"},
      {"getURL('mailto:a@b.invalid', '_blank');", "yyyy"},
      {"getURL('shell:desktop', '_blank');", "----"},
      {"System.security.loadPolicyFile('xmlsocket://127.0.0.1:' + keeper); s = new XMLSocket();"
       "s.onConnect = function (ok) { if (ok) trace('reached'); }; s.connect('127.0.0.1', keeper);",
       "y-yy"},
      {transfer + "f.download(open + 'data');", "y-yy"},
      {transfer + "f.download(closed + 'data');", "---y"},
      {transfer + "f.onSelect = function () { f.upload(open + 'data'); }; f.addListener(f); f.browse();",
       "y-yy"},
      {transfer + "f.onSelect = function () { f.upload(closed + 'data'); }; f.addListener(f); f.browse();",
       "---y"},
  };
  const std::string child = MovieFile("#network\ntrace('reached');");
  for (const auto& kind : kinds) {
    for (size_t column = 0; column < std::size(sandboxes); ++column) {
      SCOPED_TRACE(sandboxes[column] + ": " + kind.script);
      ScriptedHttpServer open, closed;
      for (ScriptedHttpServer* web : {&open, &closed}) {
        web->Serve("/data", "reached");
        web->Serve("/child.lrm", child);
      }
      open.Serve("/crossdomain.xml", PolicyWith("domain='*'"));
      const ScriptedServer keeper(
          [](ServerConnection& peer) { peer.Write(PolicyWith("domain='*' to-ports='*'")); });
      NetPlayer player;
      player.answer = {player.WriteFile("data", "reached")};
      player.WriteFile("child.lrm",
                       sandboxes[column] == "localWithFile" ? MovieFile("trace('reached');") : child);
      // A bare path from a remote movie would be one on its own server.
      const bool barePath = kind.script.starts_with("fetch(home");
      if (barePath && column == 0) continue;
      StartInSandbox(player, sandboxes[column],
                     StrBuf::Format("home = '%s'; open = '%s'; closed = '%s'; keeper = %d;",
                                    player.PathOf(""), open.UrlOf("/"), closed.UrlOf("/"), keeper.Port()) +
                         kind.script);

      const bool reached = player.Settle() == "reached\n" || !player.openedUrls.empty();
      EXPECT_EQ(reached, kind.allowed[column] == 'y');
      if (reached) continue;
      EXPECT_THAT(player.TakeWarnings(), HasSubstr("The security sandbox refused"));
      EXPECT_EQ(open.Requests().size() + keeper.ConnectionCount(), 0u);
      EXPECT_THAT(closed.RequestLines(), testing::Each("GET /crossdomain.xml"));
    }
  }
}

TEST(Sandbox, ARefusalGivesItsReasonAndOldContentPromptsOnce) {
  const std::string head = "Warning: The security sandbox refused a request.\n-- Access to ";
  {
    NetPlayer remote;
    remote.Start("fetch('file:///secret');");
    EXPECT_EQ(remote.Settle(), "nothing\n");
    EXPECT_EQ(remote.TakeWarnings(), head + "file:///secret is not permitted from " +
                                         std::string(kSiteMovie) +
                                         "\n-- Remote LRMs may not access local files.\n");
  }
  for (const int version : {7, 8}) {
    NetPlayer local;
    local.Start("fetch('http://a.invalid/'); fetch('http://a.invalid/');", "", version);
    EXPECT_EQ(local.Settle(), "nothing\nnothing\n");
    const std::string report = head + "http://a.invalid/ is not permitted from " + local.UrlOf("movie.lrm") +
                               "\n-- Untrusted local LRMs may not contact the Internet.\n";
    EXPECT_EQ(local.TakeWarnings(), report + report);
    ASSERT_EQ(local.prompts.size(), version == 7 ? 1u : 0u);
    if (version == 7) {
      EXPECT_EQ(local.prompts[0].moviePath, local.PathOf("movie.lrm"));
    }
  }
}

TEST(Sandbox, TrustFilesAndTheAdministratorDecideWhatALocalMovieIs) {
  const std::string userTrust = "data/Corvantine/Lirra Player/#Security/LirraPlayerTrust/mine.cfg";
  const struct {
    std::string movie, switches;
    int version;
    std::string sandbox;
  } cases[] = {
      {"Movies/sub/m.lrm", "", 8, "localTrusted"},
      {"Movies2/m.lrm", "", 8, "localWithFile"},
      {"Movies/sub/m.lrm", "AllowUserLocalTrust=0", 8, "localWithFile"},
      {"m.lrm", "LocalFileLegacyAction=allow", 7, "localTrusted"},
      {"m.lrm", "LocalFileLegacyAction=allow", 8, "localWithFile"},
  };
  for (const auto& c : cases) {
    const TestHome home;
    std::string utf16 = "\xFF\xFE";
    for (const char unit : home.PathOf("Movies")) utf16 += {unit, '\0'};
    home.WriteFile(userTrust, utf16);
    home.WriteFile(kAdministratorFile, c.switches);
    NetPlayer player;
    player.Start("trace(System.security.sandboxType);", home.UrlOf(c.movie), c.version);
    EXPECT_EQ(player.TakeTrace(), c.sandbox + '\n') << c.movie << ' ' << c.switches;
  }
}

TEST(Sandbox, TheAdministratorSwitchesFileAccessOff) {
  const std::pair<std::string, std::string> cases[] = {
      {"FileUploadDisable=1", "false true\nread\n"},
      {"FileDownloadDisable=1", "true false\nread\n"},
      {"LocalFileReadDisable=1", "false false\n"},
  };
  for (const auto& [switches, trace] : cases) {
    const TestHome home;
    home.WriteFile(kAdministratorFile, switches);
    home.WriteFile("data", "read");
    NetPlayer player;
    StartInSandbox(player, "localTrusted", R"(
        file = new lirra.net.FileReference();
        browsed = file.browse();
        // The first dialog must have ended before another can open.
        setTimeout(function () { trace(browsed + " " + file.download("http://a.invalid/a")); fetch("data"); }, 200);)");
    EXPECT_EQ(player.Settle(), trace) << switches;
  }
}

TEST(Sandbox, AMovieOfAnotherHostIsClosedUntilItAllowsTheReader) {
  const struct {
    int version;
    std::string allowed, readerHost;
    bool open;
  } cases[] = {
      {8, "", "www.movies.example", false},
      {8, "", "www.a.localhost", true},
      {8, "www.movies.example", "www.movies.example", true},
      {8, "movies.example", "www.movies.example", false},
      {8, "*", "www.movies.example", true},
      {7, "", "media.a.localhost", false},
      {6, "", "media.a.localhost", true},
      {6, "", "www.movies.example", false},
      {6, "movies.example", "www.movies.example", true},
      {5, "", "www.movies.example", true},
  };
  for (const auto& c : cases) {
    ScriptedHttpServer web;
    const std::string allow = c.allowed.empty() ? "" : Call("System.security.allowDomain", c.allowed);
    web.Serve("/child.lrm", MovieFile(allow + "secret = 'open'; trace('loaded');", c.version));
    NetPlayer player;
    player.Start("loadMovie('" + web.UrlOf("/child.lrm", "www.a.localhost") +
                     "', '_level1'); stop();\n#frame\n" +
                     "trace(_level1.secret == 'open' ? 'open' : 'closed'); stop();",
                 "http://" + c.readerHost + "/m.lrm", c.version);
    EXPECT_EQ(player.Settle(), "loaded\n");
    player.GotoFrameAndRefresh(1);
    EXPECT_EQ(player.TakeTrace(), c.open ? "open\n" : "closed\n")
        << c.version << c.allowed << ' ' << c.readerHost;
  }
}

}  // namespace
}  // namespace lirra
