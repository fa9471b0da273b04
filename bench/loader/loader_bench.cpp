// Loading 2^16 objects as one flat scene file and as templates that each hold two of the next one:
// the two should cost about the same per object.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {
namespace fs = std::filesystem;

const fs::path& Root() {
  static const fs::path root = [] {
    fs::path dir = fs::temp_directory_path() / ("lanesplit_loader_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream flat(dir / "flat.json");
    flat << "{ \"objects\": [";
    for (int i = 0; i < (1 << 16); ++i) flat << (i ? "," : "") << "{ \"name\": \"N" << i << "\" }";
    flat << "] }";
    std::ofstream(dir / "fan0.json") << R"({ "objects": [ { "name": "Leaf" } ] })";
    for (int i = 1; i <= 15; ++i) {
      std::string below = "fan" + std::to_string(i - 1) + ".json";
      std::ofstream(dir / ("fan" + std::to_string(i) + ".json"))
          << R"({ "objects": [ { "name": "Node", "children": [ { "template": ")" << below
          << R"(" }, { "template": ")" << below << R"(" } ] } ] })";
    }
    std::ofstream(dir / "nested.json") << R"({ "objects": [ { "template": "fan15.json" } ] })";
    return dir;
  }();
  return root;
}

void Load(benchmark::State& state, const char* file) {
  engine::Log::SetEcho(false);
  for (auto _ : state) {
    engine::Engine e;
    e.SetContentRoot(Root());
    if (!e.LoadObjects(file)) state.SkipWithError("load failed");
    state.counters["objects"] = static_cast<double>(e.objectCount());
  }
}

void BM_LoadFlatScene65k(benchmark::State& state) { Load(state, "flat.json"); }
void BM_LoadNestedTemplates65k(benchmark::State& state) { Load(state, "nested.json"); }
BENCHMARK(BM_LoadFlatScene65k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNestedTemplates65k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
