// The feed's costs on the main thread: parsing a feed and one rebuild's selection
// passes (both run inside a single frame), at 9 screens of 3 slots and at 900 slots.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "game/crosspromo/vexil_feed.h"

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

void BM_SelectMainAndBackscreen(benchmark::State& state) {
  game::Vexil_Feed feed;
  std::string error;
  game::ParseVexilFeed(FeedText(9, static_cast<int>(state.range(0))), true, feed, error);
  game::Vexil_Feed served;
  game::ParseVexilFeed(FeedText(9, static_cast<int>(state.range(0))), false, served, error);
  const std::vector<std::string> installed = {"com.pub.g10", "com.pub.g21"};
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
}
BENCHMARK(BM_SelectMainAndBackscreen)->Arg(3)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
