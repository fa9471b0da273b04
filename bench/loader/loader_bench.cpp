// Loading 2^16 objects as one flat scene file and as templates that each hold two of the next one,
// and a deep chain of templates (each holds 500 objects and the next) against the same tree written
// out in one file: each pair should cost about the same per object.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {
namespace fs = std::filesystem;

constexpr int kChainLevels = 120;
constexpr int kChainLeaves = 500;

// Level i of the chain: a node with its leaves, then `next` (the level below, or nothing).
std::string ChainLevel(int i, const std::string& next) {
  std::string s = R"({ "name": "Level)" + std::to_string(i) + R"(", "children": [)";
  for (int k = 0; k < kChainLeaves; ++k)
    s += (k ? R"(,{ "name": "L)" : R"({ "name": "L)") + std::to_string(k) + R"(" })";
  if (!next.empty()) s += "," + next;
  return s + "] }";
}

// chain.json places chain119.json, which places chain118.json, ... down to chain0.json; inline.json
// holds the same tree in one file.
void WriteChain(const fs::path& dir) {
  std::string tree;
  for (int i = 0; i < kChainLevels; ++i) {
    std::string below = i ? R"({ "template": "chain)" + std::to_string(i - 1) + R"(.json" })" : "";
    std::ofstream(dir / ("chain" + std::to_string(i) + ".json"))
        << "{ \"objects\": [" << ChainLevel(i, below) << "] }";
    tree = ChainLevel(i, tree);
  }
  std::ofstream(dir / "chain.json") << R"({ "objects": [ { "template": "chain)" << kChainLevels - 1
                                    << R"(.json" } ] })";
  std::ofstream(dir / "inline.json") << "{ \"objects\": [" << tree << "] }";
}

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
    WriteChain(dir);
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
void BM_LoadInlineTree60k(benchmark::State& state) { Load(state, "inline.json"); }
void BM_LoadTemplateChain60k(benchmark::State& state) { Load(state, "chain.json"); }
BENCHMARK(BM_LoadFlatScene65k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNestedTemplates65k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadInlineTree60k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTemplateChain60k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
