#include <gtest/gtest.h>

#include <fstream>

#include "city_fixture.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/mesh_filter.h"
#include "engine/host/desktop_host.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_types.h"
#include "game/city/city_generator.h"
#include "game/city/city_nav_cache.h"
#include "game/city/city_nav_prebake.h"
#include "stand_ins.h"
#include "temp_dir.h"

namespace {

using engine::Vec3;

struct Built {
  engine::Engine e;
  game::CityGenerator* generator = nullptr;
  explicit Built(int n) {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    game::RegisterCityTypes();
    e.SetContentRoot(city_test::Content());
    auto* city = e.CreateObject("City");
    city->SetActive(false);
    generator = city->AddComponent<game::CityGenerator>();
    generator->description = game::city::CityDescriptionPath(n);
    city->SetActive(true);  // generates, then bakes on a worker (no host: no cache)
  }
};

class CityNavigation : public ::testing::TestWithParam<int> {};

// Any two lane starts are joined by a complete path, and the spawn and respawn points stand
// on the drivable streets.
TEST_P(CityNavigation, LanesAreReachableAndPointsAreOnRoads) {
  Built b(GetParam());
  ASSERT_TRUE(b.generator->generated());
  const engine::NavMesh& nav = engine::Navigation::Get(b.e).mesh();
  ASSERT_TRUE(nav.IsBaked());
  const auto& plan = *b.generator->plan();
  std::vector<Vec3> starts;
  for (const auto& road : plan.lanes.roads)
    if (road.intersectionId < 0)
      for (const auto& lane : road.lanes) starts.push_back(lane.curve.Position(0.5f));
  ASSERT_GT(starts.size(), 10u);
  for (size_t k = 0; k < 12; ++k) {
    const Vec3 a = starts[(k * 7919) % starts.size()], z = starts[(k * 104729 + 13) % starts.size()];
    engine::NavPath path;
    EXPECT_TRUE(nav.CalculatePath(a, z, path));
    EXPECT_EQ(path.status, engine::NavPathStatus::PathComplete)
        << "from " << a.x << "," << a.z << " to " << z.x << "," << z.z;
  }
  std::vector<game::city::Marker> points = plan.respawns;
  points.push_back(plan.spawn);
  for (const auto& m : points) {
    engine::NavHit hit;
    EXPECT_TRUE(nav.SamplePosition(m.position, hit, 1.0f)) << m.position.x << "," << m.position.z;
  }
}

INSTANTIATE_TEST_SUITE_P(Cities, CityNavigation, ::testing::Values(0, 1, 2, 3));

TEST(CityNavCache, BakesOnceThenLoadsAndRebuildsDamagedOrStaleFiles) {
  Built b(3);
  const engine::testing::TempDir scratch;
  const auto dir = scratch.path();
  const auto file = game::city::NavCacheFile(dir, "cities/hill.json");
  EXPECT_EQ(file.filename(), "hill.navtiles");
  const engine::NavBakeSettings settings;
  const std::string key = game::city::NavCacheKey("text", settings);
  EXPECT_NE(key, game::city::NavCacheKey("other text", settings));
  const auto& root = *b.generator->gameObject();

  auto cold = game::city::CityNavMesh(root, file, key, settings);
  ASSERT_TRUE(cold.IsBaked());
  ASSERT_TRUE(std::filesystem::exists(file));
  engine::Log::Clear();
  auto warm = game::city::CityNavMesh(root, file, key, settings);
  ASSERT_TRUE(warm.IsBaked());
  EXPECT_TRUE(engine::Log::Contains("navigation from cache hill.navtiles"));
  EXPECT_EQ(warm.PolygonCount(), cold.PolygonCount());
  engine::NavPath a, z;
  const Vec3 from = b.generator->plan()->spawn.position, to = b.generator->plan()->respawns[1].position;
  cold.CalculatePath(from, to, a);
  warm.CalculatePath(from, to, z);
  EXPECT_EQ(a.corners.size(), z.corners.size());

  {  // one flipped byte in the tiles
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(std::filesystem::file_size(file) / 2));
    f.put('\x5a');
  }
  engine::Log::Clear();
  EXPECT_TRUE(game::city::CityNavMesh(root, file, key, settings).IsBaked());
  EXPECT_TRUE(engine::Log::Contains("hill.navtiles is damaged; baking again"));
  engine::Log::Clear();
  EXPECT_TRUE(game::city::CityNavMesh(root, file, key, settings).IsBaked());
  EXPECT_TRUE(engine::Log::Contains("navigation from cache"));  // rewritten whole

  std::filesystem::resize_file(file, 20);  // truncated
  engine::Log::Clear();
  EXPECT_TRUE(game::city::CityNavMesh(root, file, key, settings).IsBaked());
  EXPECT_TRUE(engine::Log::Contains("damaged; baking again"));

  engine::Log::Clear();
  EXPECT_TRUE(
      game::city::CityNavMesh(root, file, game::city::NavCacheKey("new text", settings), settings).IsBaked());
  EXPECT_TRUE(engine::Log::Contains("hill.navtiles is stale; baking again"));
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A scene that holds a city awake from the start (the preview scene, with the mega city) uses
// the city's own navigation mesh instead of baking the scene's surfaces once more.
TEST(CityNavigation, ASceneWithACityKeepsTheCitysMesh) {
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  game::RegisterCityTypes();
  engine::Engine e;
  e.SetContentRoot(city_test::Content());
  e.RegisterScene({0, "city preview", "scenes/city_preview.json", {}});
  auto& nav = engine::Navigation::Get(e);
  engine::Log::Clear();
  ASSERT_TRUE(e.LoadScene(0));
  EXPECT_TRUE(nav.mesh().IsBaked());
  EXPECT_GT(nav.mesh().TileCount(), 500);
  EXPECT_FALSE(engine::Log::Contains("Navigation: baked"));
  engine::NavHit hit;
  EXPECT_TRUE(nav.mesh().SamplePosition(e.Find("Bike Spawn")->position(), hit, 1.0f));
  e.Frame(1.f / 60);  // the next scene load bakes as usual again
  e.RegisterScene({1, "plain", {}, [](engine::Engine& en) {
                     auto* g = en.CreateObject("Road");
                     auto* f = g->AddComponent<engine::MeshFilter>();
                     f->mesh = "plane";
                     f->navigationDrivable = true;
                   }});
  ASSERT_TRUE(e.LoadScene(1));
  EXPECT_LT(nav.mesh().TileCount(), 5);
  EXPECT_TRUE(engine::Log::Contains("Navigation: baked"));
}

}  // namespace

namespace {

// The menu's background bake gives the ride the mesh it would have baked from the city's
// objects, and leaves it in the cache; picking another city, or quitting, stops a bake before it
// writes anything.
TEST(CityNavPrebake, GivesTheRideItsMeshAndStopsForAnotherCityOrTheEnd) {
  Built scene(0);
  const std::vector<uint8_t> sceneTiles =
      game::city::CityNavMesh(*scene.generator->gameObject(), {}, "", engine::NavBakeSettings{}).SaveTiles();
  ASSERT_FALSE(sceneTiles.empty());

  const engine::testing::TempDir scratch;
  const auto dir = scratch.path();
  engine::DesktopHostConfig config;
  config.dataFolder = dir;
  engine::DesktopHost host(config);
  engine::Host::SetCurrent(&host);
  const auto mega = game::city::NavCacheFile(dir, "cities/mega.json");
  const auto town = game::city::NavCacheFile(dir, "cities/lowpoly.json");
  {
    engine::Engine e;
    e.SetContentRoot(city_test::Content());
    auto& prebake = game::city::CityNavPrebake::Get(e);
    prebake.StartCity(1);
    prebake.StartCity(0);  // the player picks the town instead
    EXPECT_EQ(prebake.pending(), "cities/lowpoly.json");
    EXPECT_FALSE(prebake.Take("cities/lowpoly.json", "another key"));  // a stale bake is no answer...
    EXPECT_EQ(prebake.pending(), "");                                  // ...and is stopped
    prebake.Start("cities/lowpoly.json");
    // The ride's city takes the bake under way; its first query waits for the rest.
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    game::RegisterCityTypes();
    auto* city = e.CreateObject("City");
    city->SetActive(false);
    city->AddComponent<game::CityGenerator>()->description = "cities/lowpoly.json";
    city->SetActive(true);
    auto& nav = engine::Navigation::Get(e);
    EXPECT_TRUE(nav.bakePending());
    EXPECT_TRUE(nav.mesh().SaveTiles() == sceneTiles);
    EXPECT_EQ(prebake.pending(), "");
    EXPECT_TRUE(std::filesystem::exists(town));
    prebake.StartCity(1);  // the engine goes (the game quits) while the mega city bakes
  }
  EXPECT_FALSE(std::filesystem::exists(mega));
  engine::Host::SetCurrent(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
