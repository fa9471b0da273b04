// Navigation bake and query costs on a 1 km x 1 km street grid: 10 x 10 blocks between
// 11 + 11 roads 12 m wide, each road a strip of 10 m quads as a city mesh would give.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"

namespace {

using engine::NavTriangles;

constexpr int kBlocks = 10;
constexpr float kRoadWidth = 12.0f;
constexpr float kCity = 1000.0f;
constexpr float kPitch = (kCity - kRoadWidth) / kBlocks;  // road start to road start

// Gentle hills (a few metres over the city) exercise the height detail; flat when 0.
float Height(float x, float z, float hills) { return hills * (std::sin(x / 90.0f) + std::cos(z / 70.0f)); }

// One road strip along x (alongX) or z, starting `offset` across, split into 10 m quads.
NavTriangles Road(bool alongX, float offset, float hills) {
  NavTriangles m;
  const int segments = static_cast<int>(kCity / 10.0f);
  for (int i = 0; i <= segments; ++i) {
    const float along = kCity * static_cast<float>(i) / static_cast<float>(segments);
    for (float across : {offset, offset + kRoadWidth}) {
      const float x = alongX ? along : across, z = alongX ? across : along;
      m.vertices.push_back({x, Height(x, z, hills), z});
    }
  }
  for (int i = 0; i < segments; ++i) {
    const uint32_t a = static_cast<uint32_t>(i * 2);
    m.indices.insert(m.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
  return m;
}

std::vector<NavTriangles> StreetGrid(float hills) {
  std::vector<NavTriangles> roads;
  for (int i = 0; i <= kBlocks; ++i) {
    roads.push_back(Road(true, static_cast<float>(i) * kPitch, hills));
    roads.push_back(Road(false, static_cast<float>(i) * kPitch, hills));
  }
  return roads;
}

// Bake; arguments: bake threads (0 = all), hills amplitude (m), tile size (m), cell size (cm).
void BM_BakeStreetGrid(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const auto grid = StreetGrid(static_cast<float>(state.range(1)));
  engine::NavBakeSettings settings;
  settings.threads = static_cast<int>(state.range(0));
  settings.tileSize = static_cast<float>(state.range(2));
  settings.cellSize = static_cast<float>(state.range(3)) / 100.0f;
  int polygons = 0, tiles = 0;
  for (auto _ : state) {
    engine::NavMesh mesh;
    if (!mesh.Bake(grid, settings)) state.SkipWithError("bake failed");
    polygons = mesh.PolygonCount();
    tiles = mesh.TileCount();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["tiles"] = tiles;
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BakeStreetGrid)
    ->ArgNames({"threads", "hills", "tile", "cell_cm"})
    ->Args({0, 0, 48, 30})
    ->Args({0, 0, 96, 30})
    ->Args({0, 3, 48, 30})
    ->Args({4, 0, 48, 30})
    ->Args({1, 0, 48, 30})
    ->Args({1, 0, 48, 50})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A point on a road centreline, anywhere in the city.
glm::vec3 RoadPoint(std::mt19937& rng) {
  std::uniform_int_distribution<int> road(0, kBlocks);
  std::uniform_real_distribution<float> along(20.0f, kCity - 20.0f);
  const float across = static_cast<float>(road(rng)) * kPitch + kRoadWidth / 2;
  const float a = along(rng);
  return rng() % 2 ? glm::vec3(a, 0, across) : glm::vec3(across, 0, a);
}

const engine::NavMesh& BakedCity() {
  static engine::NavMesh mesh = [] {
    engine::Log::SetEcho(false);
    engine::NavMesh m;
    m.Bake(StreetGrid(0));
    return m;
  }();
  return mesh;
}

void BM_CalculatePathAcrossCity(benchmark::State& state) {
  const auto& mesh = BakedCity();
  std::mt19937 rng(7);
  std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
  for (int i = 0; i < 256; ++i) pairs.emplace_back(RoadPoint(rng), RoadPoint(rng));
  size_t i = 0, corners = 0, complete = 0, runs = 0;
  double metres = 0, manhattan = 0;
  engine::NavPath path;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ % pairs.size()];
    if (mesh.CalculatePath(from, to, path) && path.status == engine::NavPathStatus::PathComplete) ++complete;
    corners += path.corners.size();
    ++runs;
    state.PauseTiming();
    for (size_t c = 1; c < path.corners.size(); ++c) metres += glm::length(path.corners[c] - path.corners[c - 1]);
    manhattan += std::abs(from.x - to.x) + std::abs(from.z - to.z);
    state.ResumeTiming();
  }
  state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(runs);
  state.counters["complete"] = static_cast<double>(complete) / static_cast<double>(runs);
  // On a grid the best route is about the Manhattan distance; more means detours.
  state.counters["length/manhattan"] = metres / manhattan;
}
BENCHMARK(BM_CalculatePathAcrossCity)->Unit(benchmark::kMicrosecond);

// The rejoin routine's 100 m path: start and goal a block apart.
void BM_CalculatePathOneBlock(benchmark::State& state) {
  const auto& mesh = BakedCity();
  std::mt19937 rng(11);
  std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
  for (int i = 0; i < 256; ++i) {
    const glm::vec3 a = RoadPoint(rng);
    pairs.emplace_back(a, glm::clamp(a + glm::vec3(kPitch / 2, 0, kPitch / 2), glm::vec3(6), glm::vec3(994)));
  }
  size_t i = 0;
  engine::NavPath path;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ % pairs.size()];
    engine::NavHit a, b;
    // As the game does it: sample both ends first, then path between the samples.
    if (mesh.SamplePosition(from, a, 150) && mesh.SamplePosition(to, b, 150))
      benchmark::DoNotOptimize(mesh.CalculatePath(a.position, b.position, path));
  }
}
BENCHMARK(BM_CalculatePathOneBlock)->Unit(benchmark::kMicrosecond);

// Radius in metres; 150 is the widest sample the game takes.
void BM_SamplePosition(benchmark::State& state) {
  const auto& mesh = BakedCity();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> anywhere(0.0f, kCity);
  std::vector<glm::vec3> points;
  for (int i = 0; i < 256; ++i) points.push_back({anywhere(rng), 2.0f, anywhere(rng)});
  const float radius = static_cast<float>(state.range(0));
  size_t i = 0;
  engine::NavHit hit;
  for (auto _ : state) benchmark::DoNotOptimize(mesh.SamplePosition(points[i++ % points.size()], hit, radius));
}
BENCHMARK(BM_SamplePosition)->Arg(10)->Arg(50)->Arg(150)->Unit(benchmark::kMicrosecond);

void BM_FindClosestEdge(benchmark::State& state) {
  const auto& mesh = BakedCity();
  std::mt19937 rng(5);
  std::vector<glm::vec3> points;
  for (int i = 0; i < 256; ++i) points.push_back(RoadPoint(rng));
  size_t i = 0;
  engine::NavHit hit;
  for (auto _ : state) benchmark::DoNotOptimize(mesh.FindClosestEdge(points[i++ % points.size()], hit));
}
BENCHMARK(BM_FindClosestEdge)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
