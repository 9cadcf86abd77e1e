// The allocator beside the C library's, the collector's rates and pauses, and the work on strings and names.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "foundation/gc/gc.h"
#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "foundation/values/atom_table.h"
#include "foundation/values/number_text.h"

namespace lirra {
namespace {

// Allocates a batch of small cells, then frees them.
template <void* (*kAllocate)(size_t), void (*kFree)(void*)>
void NewAndFree(benchmark::State& state) {
  std::thread([] {}).join();  // The C library skips its locks until there has been a second thread.
  std::vector<void*> cells(state.range(0));
  for (auto _ : state) {
    for (size_t i = 0; i < cells.size(); ++i) benchmark::DoNotOptimize(cells[i] = kAllocate(24 + i % 8 * 16));
    for (void* cell : cells) kFree(cell);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(NewAndFree<Memory::New, Memory::Free>)->Arg(1)->Arg(32)->Arg(4096);
BENCHMARK(NewAndFree<std::malloc, std::free>)->Arg(1)->Arg(32)->Arg(4096);

struct TreeNode : CountedObject {
  CountedPtr<TreeNode> left, right;
  double payload[4] = {};
};

TreeNode* GrowTree(Gc& gc, size_t nodes) {
  if (nodes == 0) return nullptr;
  TreeNode* node = gc.New<TreeNode>();
  node->left = GrowTree(gc, nodes / 2);
  node->right = GrowTree(gc, nodes - 1 - nodes / 2);
  return node;
}

void BoxDouble(benchmark::State& state) {
  Gc gc;
  for (auto _ : state) benchmark::DoNotOptimize(ScriptValue::FromNumber(gc, 0.5));
}
BENCHMARK(BoxDouble);

void ShortLivedObject(benchmark::State& state) {
  Gc gc;
  const RootedObject<TreeNode> holder = gc.New<TreeNode>();
  for (auto _ : state) holder->left = gc.New<TreeNode>();
}
BENCHMARK(ShortLivedObject);

void FullCollection(benchmark::State& state) {
  constexpr size_t kLiveBytes = 32 << 20;
  Gc gc;
  const RootedObject<TreeNode> tree = GrowTree(gc, kLiveBytes / sizeof(TreeNode));
  for (auto _ : state) gc.Collect();
  state.SetBytesProcessed(state.iterations() * kLiveBytes);
}
BENCHMARK(FullCollection)->Unit(benchmark::kMillisecond);

// Makes garbage beside 200 MB of live objects until several collections have come and gone.
void PausesWithLargeHeap(benchmark::State& state) {
  Gc gc;
  const RootedObject<TreeNode> tree = GrowTree(gc, (200 << 20) / sizeof(TreeNode));
  gc.ResetStats();
  for (auto _ : state) {
    while (gc.Stats().sweeps < 4) GrowTree(gc, 100);
  }
  state.counters["longest_pause_ms"] =
      std::chrono::duration<double, std::milli>(gc.Stats().longestPause).count();
  state.counters["slices"] = gc.Stats().markingIncrements;
}
BENCHMARK(PausesWithLargeHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

void AppendThenRead(benchmark::State& state) {
  Gc gc;
  ScriptString* piece = ScriptString::FromCString(gc, "word ", 8);
  for (auto _ : state) {
    ScriptString* text = piece;
    for (int64_t i = 0; i < state.range(0); ++i) text = ScriptString::Concat(text, piece);
    benchmark::DoNotOptimize(text->Units());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AppendThenRead)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void InternKnownName(benchmark::State& state) {
  Gc gc;
  AtomTable atoms(gc);
  std::vector<std::string> names;
  for (int i = 0; i < 1024; ++i) names.push_back("item" + std::to_string(i) + "_label");
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(atoms.InternCString(names[next++ % names.size()], 8, 8));
}
BENCHMARK(InternKnownName);

void PrintDouble(benchmark::State& state) {
  double x = 0.1;
  for (auto _ : state) benchmark::DoNotOptimize(Number::ToText(x += 1.37));
}
BENCHMARK(PrintDouble);

}  // namespace
}  // namespace lirra
