// Loads and socket messages over the loopback interface, from a server in this process.

#include <benchmark/benchmark.h>

#include "net/net_player.h"
#include "net/security/security_manager.h"

namespace lirra {
namespace {

// Runs the frames that start the work, and from then on only delivers what the workers post.
void RunUntilTrace(NetPlayer& player) {
  player.RunFrames();
  while (player.TakeTrace().empty()) {
    player.settings.Events()->WaitForEvent(100);
    player.settings.Events()->DeliverPending();
  }
}

void HttpLoad(benchmark::State& state) {
  ScriptedHttpServer web;
  web.Serve("/data", std::string(state.range(0), 'x'));
  NetPlayer player;
  for (auto _ : state) {
    player.Start("data = " + Call("fetch", web.UrlOf("/data")) + "data.onData = function () { trace('done'); };");
    RunUntilTrace(player);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HttpLoad)->Arg(16 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);

void SocketMessages(benchmark::State& state) {
  std::string messages;
  for (int64_t i = 0; i < state.range(0); ++i) messages += "<move x='10' y='20'/>" + std::string(1, '\0');
  const ScriptedServer server([&](ServerConnection& peer) { peer.Write(messages); });
  NetPlayer player;
  for (auto _ : state) {
    player.Start(StrBuf::Format(R"(
        s = new XMLSocket();
        left = %d;
        s.onData = function () { if (--left == 0) trace("done"); };
        s.connect(null, %d);)", state.range(0), server.Port()));
    RunUntilTrace(player);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SocketMessages)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The sandbox's two frequent questions: the context of a movie's URL, and whether a movie may touch another.
void ContextForUrl(benchmark::State& state) {
  NetPlayer player;
  std::vector<Url> urls;
  for (int64_t i = 0; i < state.range(0); ++i) {
    urls.emplace_back("http://h" + std::to_string(i) + ".example/m.lrm");
  }
  for (const Url& url : urls) player.security->ContextForUrlVersion(url, 8, ContextMode::LocalFiles);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(player.security->ContextForUrlVersion(urls[next], 8, ContextMode::LocalFiles));
    next = (next + 1) % urls.size();
  }
}
BENCHMARK(ContextForUrl)->Arg(10)->Arg(1000);

// The reader is let in by the last entry of the owner's allowDomain list.
void CanAccess(benchmark::State& state) {
  NetPlayer player;
  SecurityManager& security = *player.security;
  const auto contextOf = [&](std::string_view url) {
    return security.ContextForUrlVersion(Url(url), 8, ContextMode::LocalFiles);
  };
  SecurityContext* reader = contextOf("http://reader.example/m.lrm");
  SecurityContext* owner = contextOf("http://owner.example/m.lrm");
  for (int64_t i = 1; i < state.range(0); ++i) {
    owner->allowList.push_back({.url = Url("http://other" + std::to_string(i) + ".example")});
  }
  owner->allowList.push_back({.url = Url("http://reader.example")});
  for (auto _ : state) benchmark::DoNotOptimize(reader->CanAccess(owner, false));
}
BENCHMARK(CanAccess)->Arg(1)->Arg(100);

}  // namespace
}  // namespace lirra
