#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <thread>

#include "builtins/local_connection/connection_name_list.h"
#include "builtins/local_connection/local_connection_memory.h"
#include "cuec/movie_source.h"
#include "foundation/bytes/byte_reader.h"
#include "support/test_player.h"

namespace lirra {
namespace {

using namespace std::string_view_literals;
using BlockLock = LocalConnectionMemory::Lock;

constexpr const char* kListen = R"(
    var link = new LocalConnection();
    link.f = function () { trace("called"); };
    link.connect("_c");)";
constexpr const char* kCall = R"(var link = new LocalConnection(); link.send("_c", "f", 1, "a");)";

// A process that lives until its function returns or this is destroyed.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<void()>& run) : id_(fork()) {
    if (id_ != 0) return;
    alarm(120);
    run();
    _exit(0);
  }
  ~ChildProcess() {
    if (id_ > 0 && kill(id_, SIGKILL) == 0) waitpid(id_, nullptr, 0);
  }

 private:
  const pid_t id_;
};

bool Eventually(const std::function<bool()>& condition) {
  const int64_t deadline = Clock::SystemMs() + 60'000;
  while (!condition()) {
    if (Clock::SystemMs() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool IsClaimed(LocalConnectionMemory& memory, std::string_view name) {
  const BlockLock block(memory);
  return block && ConnectionNameList(block->names).ProtocolOf(name);
}

TEST(LocalConnection, TwoProcessesTalkAfterAThirdWasKilledHoldingTheLock) {
  const TestHome home;
  LocalConnectionMemory memory;
  {
    const ChildProcess holder([] {
      LocalConnectionMemory own;
      const BlockLock block(own);
      pause();
    });
    ASSERT_TRUE(Eventually([&] { return !BlockLock(memory, 100); }));
  }
  const ChildProcess peer([] {
    TestPlayer player;
    player.PlayScript(R"(
        var link = new LocalConnection();
        link.f = function (number, text) { this.send("_back", "answer", text + (number + 1)); };
        link.connect("_c");)");
    Eventually([&] { return !player.RunFrames(); });
  });
  ASSERT_TRUE(Eventually([&] { return IsClaimed(memory, "_c"); }));

  TestPlayer player;
  player.PlayScript(std::string(kCall) +
                    R"(link.answer = function (text) { trace(text); }; link.connect("_back");)");
  ASSERT_TRUE(Eventually([&] { return player.RunFrames() && !player.traces.empty(); }));
  EXPECT_EQ(player.TakeTrace(), "a2\n");
}

TEST(LocalConnection, TheBlockStartsAfreshOnlyWhenNobodyUsesIt) {
  const TestHome home;
  {
    LocalConnectionMemory first;
    LocalConnectionMemory second;
    {
      const BlockLock outer(first);
      ConnectionNameList(BlockLock(first)->names).Add("_left");
      EXPECT_FALSE(BlockLock(second, 0));
    }
    EXPECT_TRUE(IsClaimed(second, "_LEFT"));
    BlockLock(first)->version = 2;
    LocalConnectionMemory incompatible;
    EXPECT_FALSE(BlockLock(incompatible));
  }
  LocalConnectionMemory next;
  EXPECT_EQ(BlockLock(next)->names[0], '\0');
}

TEST(LocalConnection, PostsTheAgreedBytesAndDropsThemWithTheirNameOnceStale) {
  TestPlayer player;
  LocalConnectionMemory memory;
  std::copy_n("_c\0::2\0_old\0", 13, BlockLock(memory)->names);
  player.Play(cue::CompileMovie({"script", std::string(kCall) + "link.connect('own');"}),
              "https://www.a.invalid/m.lrm");
  player.RunFrames();
  {
    const BlockLock block(memory);
    EXPECT_EQ(AsText({block->message, block->messageLength}),
              "\2\0\2_c\2\0\15www.a.invalid\1\1\1\1\2\0\1f\2\0\1a\0\x3F\xF0\0\0\0\0\0\0"sv);
    block->postTime -= 5001;
  }
  player.RunFrames();
  const BlockLock block(memory);
  EXPECT_EQ(block->messageLength, 0u);
  EXPECT_EQ(std::string_view(block->names, 24), "_old\0a.invalid:own\0::3\0\0"sv);
}

TEST(LocalConnection, TakesNothingInTheBlockOnTrust) {
  TestPlayer player;
  player.PlayScript(kListen);
  LocalConnectionMemory memory;
  {
    const BlockLock block(memory);
    std::copy_n("\2\0\2_c\2\xFF\xFF", 8, block->message);
    block->messageLength = UINT32_MAX;
    block->postTime = block.Time();
    std::fill(block->names + 7, std::end(block->names), 'x');
  }
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "");
  EXPECT_EQ(BlockLock(memory)->messageLength, 0u);
  player.PlayScript("trace(new LocalConnection().connect('_c'));");
  EXPECT_EQ(player.TakeTrace(), "true\n");
}

TEST(LocalConnection, AFullListGivesUpTheNamesOfDeadObjects) {
  EXPECT_EQ(TraceOf(R"(
      var name = "_";
      while (name.length < 4096) name += name;
      var kept = [];
      do kept.push(new LocalConnection()); while (kept[kept.length - 1].connect(name + kept.length));
      trace(kept.length);
      kept.length = 0;
      trace(new LocalConnection().connect(name));)"),
            "6\ntrue\n");
}

TEST(LocalConnection, TheReceiverDecidesByDomainAndSandbox) {
  constexpr const char* kAllow = "link.allowDomain = function (d) { trace(d); return true; };";
  const struct {
    const char* sender;
    const char* receiver;
    int version;
    const char* consent;
    const char* trace;
  } kCases[] = {
      {"http://a.x.invalid/s", "http://A.x.invalid/r", 8, "", "called\n"},
      {"http://a.x.invalid/s", "http://b.x.invalid/r", 8, "", ""},
      {"http://a.x.invalid/s", "http://b.x.invalid/r", 6, "", "called\n"},
      {"http://a.x.invalid/s", "http://y.invalid/r", 8, kAllow, "a.x.invalid\ncalled\n"},
      {"http://a.x.invalid/s", "http://y.invalid/r", 6, kAllow, "x.invalid\ncalled\n"},
      {"http://x.invalid/s", "http://x.invalid/r", 8, "link.allowDomain = function () {};", ""},
      {"http://x.invalid/s", "https://x.invalid/r", 8, kAllow, ""},
      {"http://x.invalid/s", "https://x.invalid/r", 8, "link.allowInsecureDomain = Boolean;", "called\n"},
      {"file:///s", "file:///r", 8, "", "called\n"},
      {"file:///s", "http://x.invalid/r", 8, kAllow, "localhost\n"},
      {"http://x.invalid/s", "file:///r", 8, kAllow, "x.invalid\n"},
      {"file:///s", "file:///r", 8, "\n#network\n", ""},
  };
  for (const auto& each : kCases) {
    TestPlayer receiver;
    TestPlayer sender;
    receiver.Play(cue::CompileMovie({"script", std::string(kListen) + each.consent}, each.version),
                  each.receiver);
    sender.Play(cue::CompileMovie({"script", kCall}, each.version), each.sender);
    sender.RunFrames();
    receiver.RunFrames();
    EXPECT_EQ(receiver.TakeTrace(), each.trace)
        << each.sender << " to " << each.receiver << " " << each.consent;
  }
}

}  // namespace
}  // namespace lirra
