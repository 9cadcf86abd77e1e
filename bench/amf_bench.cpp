// AMF0 of an object whose members are small records. The argument is their number.

#include <benchmark/benchmark.h>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_reader.h"
#include "stream/amf/amf_writer.h"
#include "support/rtmp_wire.h"

namespace lirra {
namespace {

struct Records {
  explicit Records(int64_t count) {
    build::Movie movie;
    movie.ShowFrame();
    player.Load(movie.Build());
    scope.Enter(player.rootMovie->scriptObject->Domain());
    for (int64_t i = 0; i < count; ++i) {
      bytes += wire::Name("member" + std::to_string(i)) +
               wire::Object({{"score", wire::Number(i + 0.5)}, {"name", wire::String("somebody")}});
    }
    bytes += wire::MemberList({});
  }
  ScriptValue Read() { return AmfReader(player, AsBytes(bytes)).ReadValue(); }

  HeadlessPlayer player;
  SecurityScope scope{player};
  std::string bytes = "\3";
};

void ReadMembers(benchmark::State& state) {
  Records records(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(records.Read());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadMembers)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

void WriteMembers(benchmark::State& state) {
  Records records(state.range(0));
  const RootedValue value = records.Read();
  for (auto _ : state) {
    AmfWriter writer(records.player);
    writer.WriteValue(value);
    if (AsText(writer.Bytes()) != records.bytes) state.SkipWithError("other bytes were written");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WriteMembers)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirra
