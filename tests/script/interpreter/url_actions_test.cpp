#include <gtest/gtest.h>

#include "cuec/movie_source.h"
#include "player/loading/load_request.h"
#include "support/test_player.h"

namespace lirra {
namespace {

struct UrlCase {
  const char* script;
  bool localWithFile;
  const char* request;
};

std::string Describe(const LoadRequest& request) {
  return request.url + " to " + request.target.value_or("") + (request.kind.loadTarget ? " as clip" : "") +
         (request.postData ? " posting " + *request.postData : "");
}

TEST(UrlActions, DescribeTheirRequests) {
  const UrlCase cases[] = {
      {"__LoadUrl('page?q#f', 'window')", false, "page?q#f to window"},
      {"__LoadUrl('page?q#f', 'window')", true, "page to window"},
      {"__LoadUrl('?q', '')", true, ""},
      {"__LoadUrl('print:', '../clip')", false, "print: to /clip"},
      {"__LoadUrlFromStack(1, 'http://site.invalid', 'window')", false, "http://site.invalid/?v=1 to window"},
      {"__LoadUrlFromStack(1, 'page', 'window')", true, "page to window"},
      {"__LoadUrlFromStack(2, 'page', 'window')", false, "page to window posting v=1"},
      {"__LoadUrlFromStack(2, ' MailTo:me', '')", false, " MailTo:me to "},
      {"__LoadUrlFromStack(0x40, 'm.lrm', '')", false, "m.lrm to /clip as clip"},
      {"__LoadUrlFromStack(0x40, 'm.lrm', '_parent')", false, "m.lrm to _level0"},
      {"__LoadUrlFromStack(0x40, 'm.lrm', '_level7')", false, "m.lrm to _level7"},
      {"__LoadUrlFromStack(0x40, 'm.lrm', 'nowhere')", false, ""},
  };
  for (const UrlCase& test : cases) {
    TestPlayer player;
    const std::string source =
        std::string("#sprite S\nv = 1;\n#end\n#place 1 S as clip\n#on mouseDown {") + test.script + "}";
    player.Play(cue::CompileMovie({"case", source}),
                test.localWithFile ? "" : "http://site.invalid/movie.lrm");
    player.SendToAllClips(ClipEvent::MouseDown, false);
    player.RunActions();
    const auto requests = player.loadQueue.TakeAll();
    EXPECT_EQ(requests.empty() ? "" : Describe(*requests[0]), test.request) << test.script;
  }
}

}  // namespace
}  // namespace lirra
