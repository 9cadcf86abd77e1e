#include <gtest/gtest.h>

#include "player/loading/load_request.h"
#include "player/movie/movie.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// The request that the statements queue for the object `vars`, which holds a=1.
std::unique_ptr<LoadRequest> RequestOf(TestPlayer& player, const std::string& statements) {
  player.PlayScript("function go() { var vars = new LoadVars(); vars.a = 1;" + statements + "}");
  player.Invoke(*player.rootMovie->scriptObject, "go");
  auto requests = player.loadQueue.TakeAll();
  EXPECT_EQ(requests.size(), 1u);
  return requests.empty() ? std::make_unique<LoadRequest>() : std::move(requests.front());
}

TEST(LoadVars, PostsWithTheHeadersThatAreAllowed) {
  TestPlayer player;
  const auto request = RequestOf(player, R"(
      vars.addRequestHeader(["X-A", "1", "content-length", "9", "X-Empty", "", "X-B", "b", "x-a", "2"]);
      vars.addRequestHeader(["X-Split", "1\r\nHost: h", "Host: h\r\nX", "1", "Host ", "h"]);
      vars._customHeaders.push("X-Number", 5, "CONTENT-TYPE", "text/x", "X-Odd");
      vars.sendAndLoad("u", {}, "PUT");)");
  EXPECT_EQ(request->kind.method, SendMethod::Post);
  EXPECT_EQ(request->postData, "a=1");
  EXPECT_EQ(request->headers, "text/x\r\nX-B: b\r\nX-A: 2");
}

TEST(LoadVars, FallsBackFromAContentTypeOfSeveralLines) {
  TestPlayer player;
  const auto request = RequestOf(player, R"(vars.contentType = "a\nHost: h"; vars.send("u");)");
  EXPECT_EQ(request->headers, "application/x-www-form-urlencoded");
  EXPECT_TRUE(request->kind.data && request->targetObject) << "it goes out, under the rules for reading data";
}

TEST(LoadVars, AppendsItsTextToTheUrlOfAGet) {
  TestPlayer player;
  const auto request = RequestOf(player, R"(vars.send("u?b", "window", "get");)");
  EXPECT_EQ(request->url, "u?b?a=1");
  EXPECT_EQ(request->target, "window");
  EXPECT_EQ(request->kind, LoadFlags{.method = SendMethod::Get});
}

}  // namespace
}  // namespace lirra
