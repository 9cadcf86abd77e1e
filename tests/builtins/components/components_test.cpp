#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <future>

#include "builtins/components/component_manager.h"
#include "builtins/product_download.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"
#include "support/scripted_server.h"
#include "support/test_player.h"

namespace lirra {
namespace {

constexpr const char* kAuthority = "basicConstraints=CA:true";
constexpr const char* kEndEntity = "basicConstraints=CA:false";

std::string PackageContent(const std::string& program, std::optional<uint32_t> claimedSize = {}) {
  std::string stream(compressBound(program.size()), '\0');
  uLongf length = stream.size();
  compress(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(program.data()),
           program.size());
  const uint32_t size = claimedSize.value_or(program.size());
  return "LRPK" + std::string(reinterpret_cast<const char*>(&size), sizeof size) + stream.substr(0, length);
}

// Keys and certificates are made afresh for each test.
class Components : public testing::Test {
 protected:
  Components() {
    MakeRoot("root");
    Issue("maker", "root", kEndEntity);
    // As an administrator names them.
    config.ParseAdminText("CodeSignRootCert=" + player.PathOf("root.pem") +
                          "\nCodeSignLogFile=" + player.PathOf("verify.log"));
  }

  void Shell(const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + player.PathOf("") + "' && (" + command + ") >/dev/null 2>&1").c_str()), 0)
        << command;
  }
  static std::string NewKey(const std::string& file, const std::string& subject) {
    return "openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout " + file +
           ".key -subj /CN=" + subject;
  }
  void MakeRoot(const std::string& file) { Shell(NewKey(file, "root") + " -x509 -out " + file + ".pem"); }
  void Issue(const std::string& name, const std::string& issuer, const std::string& extension, int days = 1) {
    player.WriteFile("extension", extension);
    Shell(NewKey(name, name) + " | openssl x509 -req -CA " + issuer + ".pem -CAkey " + issuer +
          ".key -extfile extension -days " + std::to_string(days) + " -out " + name + ".pem");
  }
  // `carried` names the files of further certificates.
  std::string Sign(const std::string& content, const std::string& signer = "maker",
                   const std::string& carried = "") {
    player.WriteFile("content", content);
    Shell((carried.empty() ? "" : "cat " + carried + " >carried && ") +
          "openssl smime -sign -binary -nodetach -outform DER -in content -out package -signer " + signer +
          ".pem -inkey " + signer + ".key" + (carried.empty() ? "" : " -certfile carried"));
    return Read(player.PathOf("package"));
  }
  static std::string Read(const std::string& path) {
    return PlatformFile::ReadAll(path, SIZE_MAX).value_or("(missing)");
  }

  // Installs over an older program, which must survive a failure.
  void ExpectInstall(const std::string& package, int code, const std::string& verdict) {
    const std::string path = player.WriteFile(ComponentManager::ComponentPath("tool"), "old");
    PlatformFile::Delete(config.codeSignLogFile);
    const build::Bytes bytes(package.begin(), package.end());
    EXPECT_EQ(static_cast<int>(ComponentManager::Install("tool", bytes, config)), code) << verdict;
    EXPECT_EQ(Read(path), code == 0 ? "new" : "old") << verdict;
    EXPECT_EQ(Read(config.codeSignLogFile), "VerifyMessage : " + verdict + "\n");
  }

  void BeginDownload() {
    player.productDownload =
        std::make_unique<ProductDownload>(player, *player.rootMovie->scriptObject, "tool", "");
  }
  // As the panel does; gives the member that the download set.
  int AskDownload(std::string_view order, std::string_view answer) {
    ScriptObject* object = player.NewObject();
    object->Set(order, true);
    EXPECT_FALSE(player.productDownload->HandlePanelCall(ScriptValue::FromObject(object)));
    return object->Get(answer).ToInt32(player);
  }

  TestPlayer player;
  PlayerConfig& config = player.settings.config;
  const std::string content = PackageContent("new");
};

TEST_F(Components, OnlyASoundChainToTheRootInstalls) {
  const std::string verified = "Message Verified!";
  const std::string badLink = "CertVerifySubjectCertificateContext() failed.";
  ExpectInstall(Sign(content), 0, verified);
  ExpectInstall(Sign(content, "maker", "root.pem"), 0, verified);

  std::string tampered = Sign(content);
  tampered[tampered.find("LRPK") + 10] ^= 1;
  ExpectInstall(tampered, 6, "CryptVerifyMessageSignature() failed.");
  ExpectInstall(content, 6, "CryptVerifyMessageSignature() failed.");

  Issue("expired", "root", kEndEntity, -1);
  ExpectInstall(Sign(content, "expired"), 6, "Second " + badLink);
  MakeRoot("namesake");
  Issue("stranger", "namesake", kEndEntity);
  ExpectInstall(Sign(content, "stranger", "namesake.pem"), 6, "Second " + badLink);
  Issue("upstart", "maker", kEndEntity);
  ExpectInstall(Sign(content, "upstart", "maker.pem"), 6, badLink);
  Issue("limited", "root", kAuthority + std::string(",pathlen:0"));
  Issue("deputy", "limited", kAuthority);
  Issue("clerk", "deputy", kEndEntity);
  ExpectInstall(Sign(content, "clerk", "deputy.pem limited.pem"), 6, badLink);

  for (int i = 1; i <= 9; ++i)
    Issue("link" + std::to_string(i), i == 1 ? "root" : "link" + std::to_string(i - 1), kAuthority);
  ExpectInstall(Sign(content, "link8", "link[1-7].pem"), 0, verified);
  ExpectInstall(Sign(content, "link9", "link[1-8].pem"), 6, "Certificate chain is too long.");
}

TEST_F(Components, TheRootIsTheAdministratorsOrElseTheBuiltInOne) {
  Shell("openssl x509 -in root.pem -outform DER -out root.der");
  const std::string package = Sign(content);
  config.codeSignRootCert = player.PathOf("root.der");
  ExpectInstall(package, 0, "Message Verified!");
  config.codeSignRootCert = player.PathOf("content");
  ExpectInstall(package, 6, "CertCreateCertificateContext() failed.");
  config.codeSignRootCert = player.PathOf("missing");
  ExpectInstall(package, 6,
                "Unable to read external root certificate specified in QXS.CFG by CodeSignRootCert.");
  config.codeSignRootCert = "";
  ExpectInstall(package, 6, "Second CertVerifySubjectCertificateContext() failed.");
}

TEST_F(Components, SignedContentMustStillBeAPackage) {
  const std::pair<std::string, int> cases[] = {
      {"LRPK\3", 6},
      {"X" + content.substr(1), 6},
      {content.substr(0, content.size() - 5), 3},
      {PackageContent("new", 4), 3},
      {PackageContent(std::string(100'000, 'x')), 3},
  };
  for (const auto& [signedContent, code] : cases)
    ExpectInstall(Sign(signedContent), code, "Message Verified!");
}

TEST_F(Components, DownloadsWithProgressInstallsAndLaunches) {
  const std::string package = Sign(
      PackageContent("#!/bin/sh\n# LirraComponentVersion=1.2.0.70\ntouch '" + player.PathOf("ran") + "'\n"));
  std::promise<void> goOn;
  ScriptedHttpServer server;
  server.On("/get*",
            [&package, go = goOn.get_future().share()](const ReceivedRequest&, ServerConnection& connection) {
              connection.Write(HttpHead(200, package.size()) + package.substr(0, 300));
              go.wait_for(std::chrono::minutes(1));
              connection.Write(package.substr(300));
            });
  config.productDownloadEndpoint = server.UrlOf("/get");
  player.PlayScript(R"(
    var tool = new System.Product("Tool");
    function report() { trace(tool.isInstalled() + " " + tool.installedVersion() + " " + tool.launch()); }
    onStatus = function (status) { trace(status.code + " " + status.level); report(); };
    report();)");
  BeginDownload();
  AskDownload("start", "");
  EXPECT_TRUE(player.RunUntil([&] { return AskDownload("poll", "position") == 300; }));
  EXPECT_EQ(AskDownload("poll", "length"), std::ssize(package));
  EXPECT_EQ(AskDownload("finish", "error"), 5);
  goOn.set_value();
  ASSERT_TRUE(player.RunUntil([&] { return AskDownload("poll", "position") == std::ssize(package); }));
  EXPECT_EQ(AskDownload("finish", "error"), 0);
  EXPECT_TRUE(player.productDownload->HandlePanelCall(ScriptValue::FromSmallInt(0)));
  EXPECT_EQ(player.TakeTrace(), "false undefined false\nDownload.Complete 0\ntrue 1.2.0.70 true\n");
  EXPECT_TRUE(player.RunUntil([&] { return PlatformFile::Exists(player.PathOf("ran")); }));
  EXPECT_THAT(server.RequestLines(), testing::ElementsAre(testing::StartsWith("GET /get")));
  EXPECT_THAT(server.Requests().at(0).target,
              testing::MatchesRegex(R"(/get\?product=tool&signed=true&A=.*&what=appl)"));
}

TEST_F(Components, ReportsFailedTransfersAndOtherOutcomes) {
  ScriptedHttpServer server;
  config.productDownloadEndpoint = server.UrlOf("/missing");
  player.PlayScript("onStatus = function (status) { trace(status.code + ' ' + status.level); };");
  BeginDownload();
  AskDownload("start", "");
  EXPECT_TRUE(player.RunUntil([&] { return AskDownload("poll", "position") == -1; }));
  EXPECT_EQ(AskDownload("finish", "error"), 5);
  for (const int outcome : {1, 6})
    player.productDownload->HandlePanelCall(ScriptValue::FromSmallInt(outcome));
  player.productDownload->HandlePanelCall(std::nullopt);
  EXPECT_EQ(player.TakeTrace(), "Download.Cancelled 1\nDownload.Failed 6\nDownload.Failed 4\n");
}

TEST_F(Components, ComeOnlyFromTheMakersServers) {
  const std::string builtIn = config.productDownloadEndpoint + "?product=tool&";
  const std::pair<std::string, std::string> cases[] = {
      {"[tool]https://a.b.corvantine.invalid/x?y=1", "https://a.b.corvantine.invalid/x?y=1&product=tool&"},
      {"[default]https://corvantine.invalid/x", "https://corvantine.invalid/x?product=tool&"},
      {"[tool]http://a.corvantine.invalid/x", builtIn},
      {"[tool]https://notcorvantine.invalid/x", builtIn},
      {"[tool]https://a.corvantine.invalid@other.invalid/x", builtIn},
  };
  player.PlayScript("");
  BeginDownload();
  for (const auto& [setting, start] : cases) {
    config.productDownloadBaseUrl = setting;
    EXPECT_THAT(player.ValueToText(player.productDownload->NewPanelInput().Get("url")),
                testing::StartsWith(start));
  }
}

TEST_F(Components, NamesAreCheckedAndCountInAnyCase) {
  for (const std::string& name : {std::string("a-b"), std::string(32, 'a')})
    player.WriteFile(ComponentManager::ComponentPath(name), "x");
  const std::string locks = PlatformPaths::Current().runtime + "/CorvantineComponentLock";
  player.WriteFile(locks + "idle", "");
  const int lock = open(player.WriteFile(locks + "busy", "").c_str(), O_RDONLY | O_CLOEXEC);
  flock(lock, LOCK_EX);
  player.PlayScript(R"(
    function P(name) { return new System.Product(name); }
    trace([P("BUSY").isRunning(), P("idle").isRunning()]);
    trace([P("a-b").isInstalled(), P("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa").isInstalled()]);
    trace([P("../x").download(), P("").download(), P(7).download(), P({}).download()]);)");
  close(lock);
  EXPECT_EQ(player.TakeTrace(), "true,false\nfalse,false\nfalse,false,false,false\n");
  EXPECT_FALSE(player.productDownload);
}

}  // namespace
}  // namespace lirra
