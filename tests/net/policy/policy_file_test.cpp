#include "net/policy/policy_file.h"

#include "net/net_player.h"
#include "net/policy/cross_domain_policy.h"

namespace lirra {
namespace {

TEST(PolicyFile, MatchesDomains) {
  const struct {
    std::string domain, host;
    bool allowed;
  } cases[] = {
      {"*", "a.example", true},          {"*", "*", true},
      {"*.example", "a.B.EXAMPLE", true}, {"*.example", "example", true},
      {"*.example", "badexample", false}, {"*.example", "*", false},
      {"a.example", "A.example", true},  {"a.example", "b.a.example", false},
      {"10.0.0.1", "10.0.0.1", true},    {"10.0.0.256", "10.0.0.256", false},
      {"*.0.0.1", "10.0.0.1", false},    {"a..b", "a..b", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PolicyFile::Parse(PolicyWith("domain='" + c.domain + "'"))->Allows(c.host, false), c.allowed)
        << c.domain << " for " << c.host;
  }
}

TEST(PolicyFile, AFlawAnywhereGrantsNothing) {
  const std::string open = "<cross-domain-policy>";
  const std::string entry = "<allow-access-from domain='*'/>";
  const std::string close = "</cross-domain-policy>";
  EXPECT_TRUE(PolicyFile::Parse("<?xml version='1.0'?>\n<!-- c -->" + open + entry + close)->Allows("h", false));
  for (const std::string& text : {open + entry, open + entry + open + close, open + entry + close + "<a b",
                                  entry + open + close, "<cross-domain-policy/>" + entry,
                                  open + "<allow-access-from domain='*'>" + close,
                                  open + "<allow-access-from>" + entry + "</allow-access-from>" + close,
                                  open + "<![CDATA[" + entry + "]]>" + close}) {
    EXPECT_FALSE(PolicyFile::Parse(text).value().Allows("h", false)) << text;
  }
  EXPECT_FALSE(PolicyFile::Parse("<CROSS-DOMAIN-POLICY>" + entry + "</CROSS-DOMAIN-POLICY>"));
}

TEST(PolicyFile, GrantsOnlyPortsThatItsServerSpeaksFor) {
  const struct {
    int servedFrom;
    std::string ports, granted;
  } cases[] = {
      {843, "*", " 80 1023 1024 6000 6001"},
      {5000, "*", " 1024 6000 6001"},
      {5000, "80-6000", " 1024 6000"},
      {843, "80,6000-6001", " 80 6000 6001"},
      {843, "0-90,1024-1023,6000-4294973297,1024", " 1024"},
      {843, "80,90-", ""},
      {843, "80,*", ""},
      {843, "", ""},
  };
  for (const auto& c : cases) {
    const auto file = PolicyFile::Parse(PolicyWith("domain='h' to-ports='" + c.ports + "'"), c.servedFrom);
    std::string granted;
    for (const int port : {80, 1023, 1024, 6000, 6001}) {
      if (file->AllowsSocket("h", port)) granted += ' ' + std::to_string(port);
      EXPECT_FALSE(file->AllowsSocket("other", port));
    }
    EXPECT_EQ(granted, c.granted) << c.ports;
  }
}

TEST(CrossDomainPolicy, CoversOnlyWhatItsServerWouldFindBelowIt) {
  const struct {
    const char *policy, *target;
    bool covered;
  } cases[] = {
      {"http://h/open/p.xml", "HTTP://H/open/sub/../a?x=1", true},
      {"http://h/open/p.xml", "http://h/opener/a", false},
      {"http://h/open/p.xml", "http://h/open/%2e%2e%2fa", false},
      {"http://h/open/p.xml", "http://h/open/./../a", false},
      {"http://h/open/p.xml", "http://h/a?/../open/", false},
      {"http://h/open/p.xml", "xmlsocket://h:2000", false},
      {"http://h/p.xml", "http://u:p@h?x", true},
      {"http://h/p.xml", "http://h:81/a", false},
      {"http://h/p.xml", "https://h/a", false},
      {"http://h/p.xml", "http://h%2f@victim/a", false},
      {"http://h/p.xml", "xmlsocket://h:1024", true},
      {"http://h/p.xml", "xmlsocket://h:1023", false},
      {"xmlsocket://h:843", "xmlsocket://H:25", true},
      {"xmlsocket://h:843", "xmlsocket://host:25", false},
      {"xmlsocket://h:843", "xmlsocket://h:x@victim:25", false},
      {"xmlsocket://h:843", "http://h/a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CrossDomainPolicy(c.policy).Covers(PolicyTarget(c.target)), c.covered) << c.policy << ' ' << c.target;
  }
}

}  // namespace
}  // namespace lirra
