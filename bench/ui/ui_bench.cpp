// The UI's CPU pass (layout, hit-test and batch building) on a screen of 200
// widgets like the riding dashboard: panels, filled bars, labels, buttons.
#include <benchmark/benchmark.h>

#include <string>

#include "dashboard.h"

namespace {

using namespace engine;
using bench::Dashboard;

void BM_UiPass200Widgets(benchmark::State& state) {
  Engine engine;
  Dashboard d(engine);
  d.ui->BuildBatch();  // warm-up: font atlases are built once
  int frame = 0;
  size_t triangles = 0, draws = 0;
  for (auto _ : state) {
    // What the game changes every frame: numbers and bars.
    ++frame;
    for (size_t i = 0; i < d.values.size(); ++i) {
      d.values[i]->text = std::to_string((frame + int(i)) % 200);
      d.bars[i]->SetFillAmount(float((frame + int(i)) % 100) / 100.f);
    }
    const UiBatch& b = d.ui->BuildBatch();
    triangles = b.triangleCount();
    draws = b.draws.size();
    benchmark::DoNotOptimize(b.vertices.data());
  }
  state.counters["widgets"] = double(d.ui->nodeCount() - 1);
  state.counters["triangles"] = double(triangles);
  state.counters["draws"] = double(draws);
}
BENCHMARK(BM_UiPass200Widgets)->Unit(benchmark::kMicrosecond);

void BM_HitTest200Widgets(benchmark::State& state) {
  Engine engine;
  Dashboard d(engine);
  for (auto _ : state) benchmark::DoNotOptimize(d.ui->ButtonAt({700, 400}));
}
BENCHMARK(BM_HitTest200Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
