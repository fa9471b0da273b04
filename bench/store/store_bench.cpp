// The store's per-frame costs: a large commit (target: 1 000 writes in one Commit within 5 ms), a flush,
// and the in-memory read every component does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"

namespace {
namespace fs = std::filesystem;

// Times commits, flushes and reads of a store kept in a file in the temp directory. Each benchmark
// creates the folder first and the store second, so on leaving, the store is destroyed before its
// folder is deleted. Keys are built before the timed loop, and the writing benchmarks use a round
// counter to change the values each time.
class BenchFolder {
 public:
  // The process id keeps parallel runs apart, but within one process the path is the same, so two
  // of these must not exist at once: the second would wipe the first's files.
  BenchFolder() : path_(fs::temp_directory_path() / ("lanesplit_store_bench_" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    engine::Log::SetEcho(false);
  }
  ~BenchFolder() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the process.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path File() const { return path_ / "prefs.db"; }

 private:
  fs::path path_;
};

std::vector<std::string> Keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("Vexil_ADSlot_" + std::to_string(i));
  return keys;
}

void BM_Commit1000Writes(benchmark::State& state) {
  BenchFolder folder;
  auto store = engine::Store::Open(folder.File());
  const auto keys = Keys(1000);
  int round = 0;
  for (auto _ : state) {
    ++round;  // fresh values each round, so every write is a real change
    for (int i = 0; i < 1000; ++i) store->SetInt(keys[i], round + i);
    store->Commit();
  }
  // Checked once after the loop, outside the timing; writes still pending mark the run as failed.
  if (store->PendingCount() != 0) state.SkipWithError("commit failed");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Commit1000Writes)->Unit(benchmark::kMillisecond);

void BM_Commit1000MixedWrites(benchmark::State& state) {
  BenchFolder folder;
  auto store = engine::Store::Open(folder.File());
  const auto keys = Keys(1000);
  int round = 0;
  for (auto _ : state) {
    ++round;
    // Splits into 334 integers, 333 floats and 333 strings. A key keeps its type in every round
    // because the choice depends on i alone. Building the strings is part of the measured time.
    for (int i = 0; i < 1000; ++i) {
      if (i % 3 == 0) store->SetInt(keys[i], round);
      if (i % 3 == 1) store->SetFloat(keys[i], static_cast<float>(round) * 0.5f);
      if (i % 3 == 2) store->SetString(keys[i], "rider " + std::to_string(round));
    }
    store->Commit();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Commit1000MixedWrites)->Unit(benchmark::kMillisecond);

// A typical frame: one or two keys changed.
void BM_CommitOneWrite(benchmark::State& state) {
  BenchFolder folder;
  auto store = engine::Store::Open(folder.File());
  int round = 0;
  for (auto _ : state) {
    // Incrementing first gives each commit a new value, so none repeats what is already stored.
    store->SetInt("GameScore", ++round);
    store->Commit();
  }
}
BENCHMARK(BM_CommitOneWrite)->Unit(benchmark::kMicrosecond);

// The explicit flush when a mission is accepted: commit, checkpoint, sync.
void BM_FlushOneWrite(benchmark::State& state) {
  BenchFolder folder;
  auto store = engine::Store::Open(folder.File());
  const auto keys = Keys(50);
  for (const auto& k : keys) store->SetInt(k, 1);
  // Commits the 50 setup keys beforehand, so the first timed flush does not carry them.
  store->Commit();
  int round = 0;
  for (auto _ : state) {
    store->SetInt("mNo", ++round);
    store->Flush();
  }
}
BENCHMARK(BM_FlushOneWrite)->Unit(benchmark::kMillisecond);

void BM_GetInt(benchmark::State& state) {
  BenchFolder folder;
  auto store = engine::Store::Open(folder.File());
  const auto keys = Keys(100);
  for (const auto& k : keys) store->SetInt(k, 1);
  store->Commit();
  size_t i = 0;
  // Cycles through keys that were all set to 1, so the reads find a stored value and not the
  // fallback of 100.
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(keys[i++ % keys.size()], 100));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
