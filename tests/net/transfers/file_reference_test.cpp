#include <sys/resource.h>

#include <atomic>

#include "net/net_player.h"
#include "platform/platform_file.h"

namespace lirra {
namespace {

using testing::ElementsAre;

class FileTransfers : public testing::Test {
 protected:
  // `f` traces its events; of the progress only the end.
  void Start(const std::string& script) {
    player_.Start(R"(
        f = new lirra.net.FileReference();
        events = {onProgress: function (file, done, total) { if (done == total) trace("all " + total); }};
        function report(name) { events[name] = function (file, detail) { trace(detail ? name + " " + detail : name); }; }
        names = ["onSelect", "onCancel", "onOpen", "onComplete", "onIOError", "onHTTPError", "onSecurityError"];
        for (i in names) report(names[i]);
        f.addListener(events);)" +
                      script,
                  web_.UrlOf("/site/movie.lrm"));
  }

  void StartUpload(const std::string& name, const std::string& contents, const std::string& more = "") {
    player_.answer = {player_.WriteFile(name, contents)};
    Start("events.onSelect = function () { f.upload('up?a=1'); }; f.browse();" + more);
  }

  std::vector<std::string> Saved() const {
    std::vector<std::string> files;
    for (const auto& entry : PlatformDir::List(player_.PathOf("saved"))) {
      files.push_back(entry.name + '=' +
                      *PlatformFile::ReadAll(player_.PathOf("saved/" + entry.name), SIZE_MAX));
    }
    return files;
  }

  std::atomic<int> hungUp_ = 0;
  ScriptedHttpServer web_;
  NetPlayer player_;
};

TEST_F(FileTransfers, BrowsingTellsOfTheChosenFile) {
  player_.answer = {player_.WriteFile("a.tar.gz", "12345")};
  Start(R"(
      events.onSelect = function () {
        f.name = "other";
        trace([f.name, f.type, f.size, f.creator, f.modificationDate.getFullYear() > 2000, f.creationDate instanceof Date]);
      };
      text = {description: "Text", extension: "*.txt;*.doc"};
      trace([f.browse([]), f.browse(1), f.browse([{description: "a"}]),
             f.browse([{description: "a", extension: "*", macType: "A"}, text]), f.upload("up"), f.name]);
      trace(f.browse([text]) + " " + f.browse());)");
  EXPECT_EQ(player_.Settle(),
            "false,false,false,false,false,undefined\ntrue false\na.tar.gz,.gz,5,undefined,true,true\n");
  ASSERT_EQ(player_.choices.size(), 1u);
  EXPECT_EQ(player_.choices[0].site, "127.0.0.1");
  EXPECT_EQ(player_.choices[0].filters.at(0).patterns, "*.txt;*.doc");

  player_.answer.clear();
  Start("f.browse();");
  EXPECT_EQ(player_.Settle(), "onCancel\n");
}

TEST_F(FileTransfers, AListHoldsAReferenceForEachChosenFile) {
  player_.answer = {player_.WriteFile("a.txt", "1"), player_.WriteFile("b", "22")};
  Start(R"(
      list = new lirra.net.FileReferenceList();
      list.addListener({onSelect: function (l) {
        for (var i = 0; i < l.fileList.length; i++) {
          var file = l.fileList[i];
          trace([file.name, file.type, file.size, file instanceof lirra.net.FileReference]);
        }
      }});
      list.browse();)");
  EXPECT_EQ(player_.Settle(), "a.txt,.txt,1,true\nb,undefined,2,true\n");
}

TEST_F(FileTransfers, AnUploadIsOneFormAndALargeOneIsProbedFirst) {
  web_.Serve("/site/up", "");
  for (const size_t size : {10240, 10241, 3000000}) {
    const size_t before = web_.Requests().size();
    const std::string contents = NoiseOf(size);
    StartUpload("a\"\r\n.bin", contents);
    EXPECT_THAT(player_.Settle(),
                testing::MatchesRegex("onOpen\n(all " + std::to_string(size) + "\n)+onComplete\n"));

    const auto requests = web_.Requests();
    ASSERT_EQ(requests.size() - before, size > 10240 ? 2u : 1u);
    EXPECT_EQ(requests[before].body.empty(), size > 10240);
    const ReceivedRequest& form = requests.back();
    EXPECT_EQ(form.method + ' ' + form.target + ' ' + form.protocol, "POST /site/up?a=1 HTTP/1.0");
    const std::string type = form.Header("Content-Type").value();
    ASSERT_THAT(type,
                testing::MatchesRegex("multipart/form-data; boundary=-{10}([a-hD-K][e-lF-M][0-7]){10}"));
    const std::string boundary = "--" + type.substr(type.find('=') + 1);
    const std::string field = boundary + "\r\nContent-Disposition: form-data; name=";
    EXPECT_TRUE(form.body == field + "\"Filename\"\r\n\r\na%22%0D%0A.bin\r\n" + field +
                                 "\"Filedata\"; filename=\"a%22%0D%0A.bin\"\r\n" +
                                 "Content-Type: application/octet-stream\r\n\r\n" + contents + "\r\n" +
                                 field + "\"Upload\"\r\n\r\nSubmit Query\r\n" + boundary + "--");
  }
}

TEST_F(FileTransfers, AnUploadCompletesOnlyWhenTheServerSaysSo) {
  const struct {
    std::string contents, reply, events;
    size_t requests;
  } cases[] = {
      {"a", HttpReply(500), "onOpen\nall 1\nonHTTPError 500\n", 1},
      {"a", HttpReply(302, "", "Location: /x\r\n"), "onOpen\n(all 1\n)+onHTTPError 302\n", 4},
      {"a", "what?\r\n", "onOpen\nall 1\nonIOError\n", 1},
      {"", HttpReply(200), "onIOError\n", 0},
  };
  for (const auto& c : cases) {
    web_.On("/site/up", [c](const ReceivedRequest&, ServerConnection& peer) { peer.Write(c.reply); });
    const size_t before = web_.Requests().size();
    StartUpload("a", c.contents);
    EXPECT_THAT(player_.Settle(), testing::MatchesRegex(c.events));
    EXPECT_EQ(web_.Requests().size() - before, c.requests);
  }
  StartUpload("a", "a", "events.onSelect = function () { trace(f.upload('ftp://127.0.0.1/')); };");
  EXPECT_EQ(player_.Settle(), "onIOError\nfalse\n");
}

TEST_F(FileTransfers, AStalledUploadEndsWhenItIsCancelledOrItsMovieGoes) {
  web_.On("/site/up", [this](const ReceivedRequest&, ServerConnection& peer) {
    peer.ReadToEnd();
    ++hungUp_;
  });
  StartUpload(
      "a", "a",
      "events.onProgress = function () { f.browse(); events.onSelect = function () { f.cancel(); }; };");
  EXPECT_EQ(player_.Settle(), "onOpen\nonIOError\n");

  StartUpload("a", "a");
  EXPECT_EQ(player_.AwaitTrace(2), "onOpen\nall 1\n");
  Start("");
  EXPECT_TRUE(player_.RunUntil([this] { return hungUp_ == 2; }));
  EXPECT_EQ(player_.Settle(), "");
}

TEST_F(FileTransfers, ADownloadMakesItsFoldersAndSavesEveryByte) {
  const std::string contents = NoiseOf(5000000);
  web_.Serve("/site/big.bin", contents);
  player_.answer = {player_.PathOf("saved/copy")};
  Start(
      R"(trace([f.download("a", "b/c"), f.download("a", "50%"), f.download("dir/"), f.download("ftp://h/a")]);
           trace(f.download("big.bin?x=1"));)");
  EXPECT_EQ(player_.Settle(), "false,false,false,false\ntrue\nonSelect\nonOpen\nall 5000000\nonComplete\n");
  EXPECT_EQ(player_.choices.at(0).initialPath, "big.bin");
  EXPECT_TRUE(Saved() == std::vector{"copy=" + contents});
}

TEST_F(FileTransfers, AFailedDownloadLeavesTheFolderAsItWas) {
  player_.answer = {player_.WriteFile("saved/a", "old")};
  player_.WriteFile("saved/a.tmp", "unrelated");
  web_.Serve("/site/empty", "");
  web_.Serve("/foreign", "new");
  web_.Redirect("/site/moved", web_.UrlOf("/foreign", "localhost"));
  web_.On("/site/cut*", [](const ReceivedRequest& request, ServerConnection& peer) {
    peer.Write(HttpHead(200, 100) + "new");
    if (request.target != "/site/cut") peer.ReadToEnd();
  });
  const std::pair<std::string, std::string> cases[] = {
      {"f.download('missing');", "onSelect\nonIOError\n"},
      {"f.download('empty');", "onSelect\nonOpen\nonIOError\n"},
      {"f.download('cut');", "onSelect\nonOpen\nonIOError\n"},
      {"f.download('moved');", "onSelect\nonOpen\nonSecurityError securitySandboxError\n"},
      {"f.download('cut-stalled'); events.onProgress = function () { f.cancel(); };", "onSelect\nonOpen\n"},
      {"f.download('/foreign'); events.onSelect = function () { f.cancel(); };", ""},
  };
  for (const auto& [script, events] : cases) {
    Start(script);
    EXPECT_EQ(player_.Settle(), events) << script;
    EXPECT_THAT(Saved(), ElementsAre("a=old", "a.tmp=unrelated")) << script;
  }

  // Past the process's file-size limit a write fails as on a full disk, and the player lives on.
  web_.Serve("/site/large", std::string(5000, 'x'));
  rlimit usual;
  getrlimit(RLIMIT_FSIZE, &usual);
  const rlimit tight{2000, usual.rlim_max};
  Start("f.download('large');");
  setrlimit(RLIMIT_FSIZE, &tight);
  const std::string events = player_.Settle();
  setrlimit(RLIMIT_FSIZE, &usual);
  EXPECT_EQ(events, "onSelect\nonOpen\nonIOError\n");
  EXPECT_THAT(Saved(), ElementsAre("a=old", "a.tmp=unrelated"));
}

TEST_F(FileTransfers, ARedirectedDownloadCompletesOnceThePolicyAllowsIt) {
  player_.answer = {player_.WriteFile("saved/a", "old")};
  web_.Serve("/crossdomain.xml", PolicyWith("domain='127.0.0.1'"));
  web_.Serve("/foreign", "new");
  web_.Redirect("/site/moved", web_.UrlOf("/foreign", "localhost"));
  Start("f.download('moved');");
  EXPECT_EQ(player_.Settle(), "onSelect\nonOpen\nonComplete\n");
  EXPECT_THAT(Saved(), ElementsAre("a=new"));
}

}  // namespace
}  // namespace lirra
