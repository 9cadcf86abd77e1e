// Loads and socket messages over the loopback interface, from a server in this process.

#include <benchmark/benchmark.h>

#include "net/net_player.h"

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

}  // namespace
}  // namespace lirra
