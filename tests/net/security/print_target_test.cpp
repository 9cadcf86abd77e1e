#include "net/net_player.h"
#include "player/printing/print_options.h"
#include "player/targets/target_path.h"

namespace lirra {
namespace {

// Writes down what each print URL chose instead of printing it.
class PrintListener : public NetPlayer {
 public:
  void Print(Timeline* clip, const PrintOptions& options) override {
    printed +=
        (clip ? GetTargetPath(clip, PathSyntax::Dot) : "(movie)") + " " + std::string(options.target) + "\n";
  }

  std::string printed;
};

TEST(PrintTarget, AClipOfAnotherDomainPrintsOnlyWhenItAllowsIt) {
  const struct {
    int version;
    std::string allowed;
    std::string target;
    std::string printed;
  } cases[] = {
      {8, "", "_level1.card", "(movie) _level1.card"},
      {8, "*", "_level1.card", "_level1.card _level1/card"},
      {8, "www.other.localhost", "_level1.card", "(movie) _level1.card"},
      {8, "", "_level1", "_level1 _level1"},
      {7, "", "_level1.card.deeper", "(movie) _level1.card.deeper"},
      {5, "", "_level1.card", "_level1.card _level1/card"},
  };
  for (const auto& c : cases) {
    ScriptedHttpServer web;
    const std::string allow = c.allowed.empty() ? "" : Call("System.security.allowDomain", c.allowed);
    web.Serve("/child.lrm",
              MovieFile("#sprite Card\n#box 1 0 0 20 10 0xFF0000\n#sprite Deeper\n#end\n#place 2 "
                        "Deeper as deeper\n#end\n#place 1 Card as card\n" +
                            allow + "trace('loaded');",
                        c.version));
    PrintListener player;
    player.Start("loadMovie('" + web.UrlOf("/child.lrm", "www.a.localhost") +
                     "', '_level1'); stop();\n#frame\n" + "getURL('print:', '" + c.target + "'); stop();",
                 "http://www.b.localhost/m.lrm", c.version);
    EXPECT_EQ(player.Settle(), "loaded\n");
    player.GotoFrameAndRefresh(1);
    player.RunUntil([&] { return !player.printed.empty(); });
    EXPECT_EQ(player.printed, c.printed + "\n") << c.version << " " << c.allowed << " " << c.target;
  }
}

}  // namespace
}  // namespace lirra
