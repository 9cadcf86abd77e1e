// The small operations that every drawn point and every parsed shape goes through.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/bytes/bit_reader.h"
#include "foundation/geometry/matrix.h"

namespace lirra {
namespace {

// The argument is the content version, which chooses the form.
Matrix TurnedMatrix(const benchmark::State& state) {
  const Matrix m = Matrix::RotationFloat(30);
  return Matrix::UsesFloat(static_cast<int>(state.range(0))) ? m : m.AsFixed();
}

void TransformPoint(benchmark::State& state) {
  Matrix m = TurnedMatrix(state);
  benchmark::DoNotOptimize(&m);
  int32_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(m.TransformPoint({++i & 0xFFFF, 777}));
}
BENCHMARK(TransformPoint)->Arg(7)->Arg(8);

void ConcatMatrices(benchmark::State& state) {
  const Matrix m = TurnedMatrix(state);
  for (auto _ : state) benchmark::DoNotOptimize(Matrix::Concat(m, m));
}
BENCHMARK(ConcatMatrices)->Arg(7)->Arg(8);

void PointLength(benchmark::State& state) {
  int32_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Point::Length({++i & 0xFFFF, 777}));
}
BENCHMARK(PointLength);

void ReadBitFields(benchmark::State& state) {
  const std::vector<uint8_t> bytes(1 << 16, 0x5A);
  for (auto _ : state) {
    for (BitReader reader(bytes); reader.Ok();) benchmark::DoNotOptimize(reader.ReadSBits(11));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(ReadBitFields);

}  // namespace
}  // namespace lirra
