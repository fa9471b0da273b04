// The feed's costs on the main thread: parsing a feed and one rebuild's selection
// passes (both run inside a single frame), at 9 screens of 3 slots and at 900 slots;
// and the largest feed accepted (1 MB, 10 000 games): its selection alone, and the
// longest frame of a manager that downloads it for both pipelines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/net/http_system.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/crosspromo/crosspromo_types.h"
#include "game/crosspromo/vexil_feed.h"
#include "game/crosspromo/vexil_manager.h"

namespace {

std::string FeedText(int screens, int perScreen) {
  std::string text = R"({"slots": [)";
  bool first = true;
  for (int s = screens; s >= 1; --s)
    for (int k = 0; k < perScreen; ++k) {
      const std::string id = std::to_string(s) + std::to_string(k);
      text += (first ? "" : ",") + std::string(R"({"slotid": ")") + std::to_string(s % 10 ? s % 10 : 9) +
              static_cast<char>('a' + k % 26) + R"(", "adurl": "https://play.example/details?id=com.pub.g)" +
              id + R"(", "imgurl": "https://cdn.example/banners/g)" + id + R"(.png?17"})";
      first = false;
    }
  return text + "]}";
}

void BM_ParseFeed(benchmark::State& state) {
  const std::string text = FeedText(9, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    game::Vexil_Feed feed;
    std::string error;
    benchmark::DoNotOptimize(game::ParseVexilFeed(text, true, feed, error));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseFeed)->Arg(3)->Arg(100);

// Both selection passes over one feed, as a screen with banners makes them: the main banners, then
// the back screen's (which compares every game of the feed).
void Select(benchmark::State& state, const std::string& text, const std::vector<std::string>& installed) {
  game::Vexil_Feed feed, served;
  std::string error;
  game::ParseVexilFeed(text, true, feed, error);
  game::ParseVexilFeed(text, false, served, error);
  std::map<std::string, int> stored;
  game::MainSelectionInput in;
  in.bundleId = "com.me.this";
  in.installed = &installed;
  in.isAd = {true, true, true, true, true};
  in.rotation = {[&](const std::string& k, int d) { return stored.count(k) ? stored[k] : d; },
                 [&](const std::string& k, int v) { stored[k] = v; }};
  for (auto _ : state) {
    auto main = game::SelectMainBanners(feed, in);
    std::vector<std::string> urls, images;
    auto back = game::SelectBackscreenBanners(served, false, installed, 3, urls, images,
                                              [](int lo, int) { return lo; });
    benchmark::DoNotOptimize(main.urls.data());
    benchmark::DoNotOptimize(back.outcome);
  }
  state.counters["slots"] = static_cast<double>(served.slots.size());
}

void BM_SelectMainAndBackscreen(benchmark::State& state) {
  Select(state, FeedText(9, static_cast<int>(state.range(0))), {"com.pub.g10", "com.pub.g21"});
}
BENCHMARK(BM_SelectMainAndBackscreen)->Arg(3)->Arg(100);

// 10 000 distinct games over 9 screens, served highest screen first: just under 1 MB.
std::string LargestFeed() {
  constexpr int kSlots = 10000;
  std::string text = R"({"slots":[)";
  for (int i = 0; i < kSlots; ++i) {
    const int screen = 9 - i * 9 / kSlots;
    const std::string g = std::to_string(100000 + i);
    text += (i ? "," : "") + std::string(R"({"slotid":")") + std::to_string(screen) +
            static_cast<char>('a' + i % 26) + R"(","adurl":"https://p.example/d?id=com.pub.g)" + g +
            R"(","imgurl":"file://g)" + g + R"(.png?1"})";
  }
  return text + "]}";
}

void BM_ParseTheLargestFeed(benchmark::State& state) {
  const std::string text = LargestFeed();
  for (auto _ : state) {
    game::Vexil_Feed feed;
    std::string error;
    benchmark::DoNotOptimize(game::ParseVexilFeed(text, true, feed, error));
  }
  state.counters["feed_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseTheLargestFeed)->Unit(benchmark::kMillisecond);

void BM_SelectFromTheLargestFeed(benchmark::State& state) {
  Select(state, LargestFeed(), {"com.pub.g100010", "com.other."});
}
BENCHMARK(BM_SelectFromTheLargestFeed)->Unit(benchmark::kMillisecond);

void BM_LogTenThousandLines(benchmark::State& state) {
  engine::Log::SetEcho(false);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) engine::Log::Info(std::to_string(i % 9 + 1));
    state.PauseTiming();
    engine::Log::Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LogTenThousandLines)->Unit(benchmark::kMillisecond);

// This thread's CPU time in milliseconds: on a loaded machine a frame's wall time
// also counts the time other programs held the core.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A manager fetching the largest feed for both pipelines (the bundled set-up: one
// local feed file), run frame by frame until both are ready. "worst_frame_ms" is the
// longest frame (where both feeds arrive, are read and selected from) in wall time,
// "worst_frame_cpu_ms" in this thread's CPU time. Log lines are kept, not echoed.
void BM_LongestFrameWithTheLargestFeed(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lanesplit_feed_bench";
  std::filesystem::create_directories(dir);
  const std::string text = LargestFeed();
  std::ofstream(dir / "feed.json", std::ios::binary) << text;
  game::CrossPromoSettings settings;
  settings.feedUrl = settings.feedUrlBackscreen = "file://" + (dir / "feed.json").string();
  game::SetCrossPromoSettings(settings);
  game::RegisterCrossPromoTypes();
  engine::Log::SetEcho(false);
  double worst = 0, worstCpu = 0;
  for (auto _ : state) {
    engine::Engine engine;
    engine.AddSystem<engine::HttpSystem>();
    auto* m = engine.CreateObject("Vexil")->AddComponent<game::Vexil_Manager>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(m->_Main_VexilReady && m->_Backscreen_VexilReady) &&
           std::chrono::steady_clock::now() < deadline) {
      const auto start = std::chrono::steady_clock::now();
      const double startCpu = ThreadCpuMs();
      engine.Frame(1.f / 60);
      worstCpu = std::max(worstCpu, ThreadCpuMs() - startCpu);
      worst = std::max(
          worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (!m->_Main_VexilReady || !m->_Backscreen_VexilReady)
      state.SkipWithError("the feed never became ready");
    engine::Log::Clear();
  }
  engine::Http::Shutdown();
  std::filesystem::remove_all(dir);
  state.counters["worst_frame_ms"] = worst;
  state.counters["worst_frame_cpu_ms"] = worstCpu;
  state.counters["feed_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LongestFrameWithTheLargestFeed)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
