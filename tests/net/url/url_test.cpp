#include "net/url/url.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "net/url/url_scheme_list.h"

namespace lirra {
namespace {

TEST(Url, ParsesEachKind) {
  using enum UrlKind;
  const struct {
    const char* text;
    UrlKind kind;
    const char* host;
    int port;
    const char* path;
    bool hasLocation;
  } cases[] = {
      {"http://h:81/x/y.lrm?a=1", Http, "h", 81, "/x/y.lrm?a=1", true},
      {"HTTPS://h", Http, "h", 443, "", true},
      {"http://[::1]:8/", Http, "[::1]", 8, "/", true},
      {"http://h//a.b/x", Http, "h", 80, "//a.b/x", true},
      {"rtmpt://h/app", Rtmp, "h", -1, "/app", true},
      {"ftp://u:p@h/f", Ftp, "h", 21, "/f", true},
      {"file:///dir/a%20b.lrm?x=1", File, "", 80, "/dir/a b.lrm", true},
      {"file://localhost/a%2", File, "", 80, "/a", true},
      {"file:/etc/x", File, "", 80, "/etc/x", true},
      {"file:///safe.txt%00.lrm", File, "", 80, "", true},
      {"/etc/x", File, "", 80, "/etc/x", true},
      {"file:////192.168.1.5/s", File, "", 80, "//192.168.1.5/s", true},
      {"file:////files.example/s", UncHost, "files.example", 80, "/s", true},
      {"mailto:x", File, "", 80, "mailto:x", false},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.text);
    const Url url(expected.text);
    EXPECT_EQ(url.kind, expected.kind);
    EXPECT_EQ(url.DisplayHost(), expected.host);
    EXPECT_EQ(url.port, expected.port);
    EXPECT_EQ(url.path, expected.path);
    EXPECT_EQ(url.HasLocation(), expected.hasLocation);
  }
}

TEST(Url, TheSandboxComparesTheHostThatIsConnectedTo) {
  for (const char* text :
       {"http://evil.test?.good.test/", "http://evil.test#.good.test/", "http://good.test@evil.test/",
        "http://good.test:80@evil.test:80/", "http://evil.test\\@good.test/"}) {
    EXPECT_EQ(Url(text).host, "evil.test") << text;
    EXPECT_EQ(UrlSchemeList::ReduceToHost(text, true), "evil.test") << text;
  }
  EXPECT_EQ(Url("ftp://u:secret@h:2121/f").TextWithoutUserInfo(), "ftp://h:2121/f");
}

TEST(Url, ResolvesAgainstABase) {
  const char* cases[][3] = {
      {"http://h/a/c/d.lrm?q=/x", "../b.lrm", "http://h/a/b.lrm"},
      {"http://h/a/d.lrm", "../../../b", "http://h/b"},
      {"http://h/a/d.lrm", "./b", "http://h/a/./b"},
      {"http://h/a/d.lrm", "/z", "http://h/z"},
      {"http://h", "x?u=a:b", "http://h/x?u=a:b"},
      {"http://h/a", "mailto:x", "mailto:x"},
      {"file:///a/b.lrm", "/etc/x", "file:///etc/x"},
      {"file:///a/b.lrm", "c.lrm", "file:///a/c.lrm"},
  };
  for (const auto& [base, reference, expected] : cases) EXPECT_EQ(Url(reference, Url(base)).text, expected);
}

TEST(Url, ATypedPathSurvivesWhateverItsBytes) {
  const char* cases[][2] = {
      {"/srv/movies/a-b_c d/m.lrm", "file:///srv/movies/a-b_c d/m.lrm"},
      {"/srv/a:b-c.lrm", "file:///srv/a%3Ab%2Dc.lrm"},
      {"/films/50% caf\xC3\xA9?.lrm", "file:///films/50%25 caf\xC3\xA9%3F.lrm"},
  };
  Url url;
  for (const auto& [typed, text] : cases) {
    url.SetFromText(typed);
    EXPECT_EQ(url.text, text);
    EXPECT_EQ(url.path, typed);
  }
  url.ConvertToAnsi(true);
  EXPECT_EQ(url.SystemFileName(5), "/films/50% caf\xC3\xA9?.lrm");
  EXPECT_EQ(Url("\xE9.txt", url).SystemFileName(5), "/films/\xC3\xA9.txt");

  url.SetFromText("../m.lrm");
  EXPECT_EQ(url.path, std::filesystem::current_path().parent_path() / "m.lrm");
  EXPECT_EQ(Url("data:x").SystemFileName(8), "");
}

TEST(Url, DotSegments) {
  EXPECT_TRUE(Url::EscapesRoot("a/../b", false));
  EXPECT_FALSE(Url::EscapesRoot("a/b/../c", false));
  EXPECT_TRUE(Url::EscapesRoot("a/b%5C%2e%2E%2fc", true));
  EXPECT_FALSE(Url::EscapesRoot("a/.../b?/../", true));

  EXPECT_EQ(Url::CollapseDotSegments("http://h/a/%2e./b/"), "http://h/b/");
  EXPECT_EQ(Url::CollapseDotSegments("http://h/a/../../b"), std::nullopt);
  EXPECT_EQ(Url::DirectoryPart("http://h/a%2fb/p.xml"), "http://h/a/b/");
  EXPECT_EQ(Url::DirectoryPart("http://h"), "http://h/");

  EXPECT_EQ(Url::CanonicalLocalPath("file:///Trusted/%2e%2e/x%20y/"), "/x y");
  EXPECT_EQ(Url::CanonicalLocalPath("/trusted/%00"), std::nullopt);
}

TEST(UrlSchemeList, OldContentDropsTheFirstLabelOfAName) {
  const char* cases[][3] = {
      {"http://w.x.y.z:8/p", "w.x.y.z", "x.y.z"},       {"xmlsocket://y.z.:80", "y.z", "y.z"},
      {"http://10.0.0.1/", "10.0.0.1", "10.0.0.1"},     {"\\\\a.b.c\\share", "a.b.c", "b.c"},
      {"mailto:a.b.c", "mailto:a.b.c", "mailto:a.b.c"},
  };
  for (const auto& [text, exact, legacy] : cases) {
    EXPECT_EQ(UrlSchemeList::ReduceToHost(text, true), exact);
    EXPECT_EQ(UrlSchemeList::ReduceToHost(text, false), legacy);
  }
  EXPECT_FALSE(UrlSchemeList::SameHostForNetwork("h", "http://h/", true));
}

}  // namespace
}  // namespace lirra
