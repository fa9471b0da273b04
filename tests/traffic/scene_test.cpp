// The hand-made test map, loaded from its scene file: a loop with an intersection that leads
// either on round the loop or into a dead end. Traffic fills it, queues into the dead end and
// keeps the intersection's wait rule; and, where a GL context can be had, a picture of it.
#include <filesystem>
#include <set>

#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "test_window.h"
#include "traffic_fixture.h"
#include "temp_dir.h"

namespace test {
namespace {

class TestMap : public TrafficTest {
 protected:
  TrafficLaneManager* Load() {
    std::string error;
    EXPECT_TRUE(e.LoadObjects("scenes/traffic_test.json", &error)) << error;
    TrafficLaneManager* m = TrafficLaneManager::Instance.get();
    EXPECT_NE(m, nullptr);
    return m;
  }
  void Fill(TrafficLaneManager* m) {
    m->SetActiveMap(0);
    m->AddMonitoredTransform(e.Find("Player Anchor"));
    for (int i = 0; i < 5000 && m->TotalAIVehicles < 15; ++i) m->SpawnRandomTrafficVehicle(-1, -1);
    ASSERT_EQ(m->TotalAIVehicles, 15);
  }
};

TEST_F(TestMap, LoadsSoundAndKeepsOneRecordPerVehicle) {
  TrafficLaneManager* m = Load();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->CheckMap(0), "");
  EXPECT_EQ(m->CarTemplates.size(), 4u);
  EXPECT_EQ(m->TrafficData[0].RoadCount, 5);
  EXPECT_EQ(m->TrafficData[0].RoadData[1].IntersectionID, 0);
  Fill(m);
  auto& roads = m->TrafficData[0].RoadData;
  EXPECT_EQ(roads[1].Lanes[0].TotalActiveAIVehicles + roads[1].Lanes[1].TotalActiveAIVehicles, 0)
      << "nothing spawns on the intersection";
  bool deadEndQueue = false;
  for (int frame = 0; frame < 90 * 30; ++frame) {
    e.Frame(1.f / 30);
    // The intersection's waiting lane and its other lane are never both taken.
    ASSERT_FALSE(roads[1].Lanes[0].TotalActiveAIVehicles > 0 && roads[1].Lanes[1].TotalActiveAIVehicles > 0)
        << "frame " << frame;
    for (auto& rec : roads[4].Lanes[0].ActiveAIVehicles)
      deadEndQueue |= rec.VehicleProgress == 1 && rec.VehicleSpeed == 0;
  }
  EXPECT_TRUE(deadEndQueue) << "someone drove into the dead end and waits at its end";
  std::multiset<int> ids;
  for (auto& road : roads)
    for (auto& lane : road.Lanes) {
      EXPECT_EQ(lane.TotalActiveAIVehicles, static_cast<int>(lane.ActiveAIVehicles.size()));
      for (auto& rec : lane.ActiveAIVehicles) ids.insert(rec.VehicleID);
    }
  ASSERT_EQ(ids.size(), 15u);
  for (int id = 0; id < 15; ++id) EXPECT_EQ(ids.count(id), 1u) << "vehicle " << id;
  for (auto& car : m->CarObjects) {
    Vec3 p = car.VehicleObj->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

// A picture of the test map with traffic and one wrecked car, for looking at by eye.
TEST_F(TestMap, Screenshot) {
  engine::Window* window = TestWindow(640, 400);
  if (!window) GTEST_SKIP() << "no display or GL 3.3 context here";
  DriverAllocations quiet;  // shaders and buffers inside the GL driver
  auto* render = e.AddSystem<engine::RenderSystem>(e, window);
  TrafficLaneManager* m = Load();
  ASSERT_NE(m, nullptr);
  Fill(m);
  Run(8, 1.f / 30);
  engine::GameObject* wreck = nullptr;
  for (auto& car : m->CarObjects) {
    if (!car.CarHandler || car.VehicleObj->position().y < -100) continue;
    car.CarHandler->TimeSinceLastImpact = 1;
    car.CarHandler->DamageVehicle(1.3f);  // smoking and burning
    car.CarHandler->DebugBringOffRoad();
    wreck = car.VehicleObj.get();
    break;
  }
  ASSERT_NE(wreck, nullptr);
  Run(1.5f, 1.f / 30);
  // Look at the wreck from across the street, with the traffic going by.
  engine::GameObject* camera = e.Find("Main Camera");
  Vec3 at = wreck->position();
  camera->SetPosition(at + Vec3(-14, 9, -16));
  camera->LookAt(at);
  Run(0.1f, 1.f / 30);
  const char* out = std::getenv("LANESPLIT_TRAFFIC_SHOT");
  const engine::testing::TempDir scratch;
  const std::filesystem::path path = out ? std::filesystem::path(out) : scratch / "traffic.png";
  EXPECT_TRUE(engine::Renderer::Screenshot(path));
  e.RemoveSystem(render);
}

}  // namespace
}  // namespace test
