// A car knocked off its lane in a generated city (the low-poly town, with its navigation mesh)
// drives back through the streets and is put back on its lane by its own path, not by the far rule.
#include <filesystem>

#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "game/city/city_description.h"
#include "game/city/city_export.h"
#include "game/city/city_generator.h"
#include "game/city/city_plan.h"
#include "test_window.h"
#include "traffic_fixture.h"
#include "temp_dir.h"

namespace test {
namespace {

using game::AICarHandler;

class CityRejoin : public TrafficTest {
 protected:
  CityRejoin() { game::RegisterCityTypes(); }

  // The town with the traffic manager in the rejoining mode and a player at the bike's spawn;
  // the seed lays out the traffic.
  void Town(uint32_t seed) {
    m = Manager({}, {}, /*wake=*/false);
    m->TrafficActionWhenHit = game::ActionWhenHit::SmartAIDynamicallyRejoin;
    m->ObstacleLayer = engine::LayerMask::GetMask({"Player", "Traffic", "Props", "Buildings"});
    managerObj->SetActive(true);
    auto* city = e.CreateObject("City");
    city->SetActive(false);
    generator = city->AddComponent<game::CityGenerator>();
    generator->description = game::city::CityDescriptionPath(0);
    generator->mapIndex = 0;
    city->SetActive(true);
    ASSERT_TRUE(generator->generated());
    ASSERT_TRUE(engine::Navigation::Get(e).mesh().IsBaked());
    m->SetActiveMap(0);
    ASSERT_EQ(m->CachedActiveMap, 0);
    player = Player(generator->plan()->spawn.position);
    m->AddMonitoredTransform(player);
    engine::Random::InitState(seed);
    for (int i = 0; i < 200 && m->TotalAIVehicles < 15; ++i) m->SpawnRandomTrafficVehicle(-1, -1);
    ASSERT_EQ(m->TotalAIVehicles, 15);
    Run(3);
  }

  // The on-lane car nearest the player, on a street lane with room ahead for the bike to stop in.
  game::VehicleTrafficData* NearestCar() {
    game::VehicleTrafficData* best = nullptr;
    float bestD = 1e9f;
    for (auto& road : m->TrafficData[0].RoadData) {
      if (road.IntersectionID >= 0) continue;
      for (auto& lane : road.Lanes)
        for (auto& record : lane.ActiveAIVehicles) {
          auto& car = m->CarObjects[size_t(record.VehicleID)];
          if (!car.IsOnRoad || !car.VehicleObj) continue;
          float d = glm::length(car.VehicleObj->position() - player->position());
          if (d < bestD) {
            bestD = d;
            best = &car;
          }
        }
    }
    return best;
  }

  float KnockAway(game::VehicleTrafficData& car);

  TrafficLaneManager* m = nullptr;
  game::CityGenerator* generator = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject* watcher = nullptr;
};

// The bike has stopped in the lane just ahead of the car, so the car's lane record waits behind
// it; the hit throws the car onto another street 60 m away (returned: the way back by road).
float CityRejoin::KnockAway(game::VehicleTrafficData& car) {
  AICarHandler* h = car.CarHandler.get();
  engine::GameObject* obj = car.VehicleObj.get();
  player->SetPosition(obj->position() + obj->forward() * 12.f);
  Run(1);
  const Vec3 record = car.LastTargetPosition;
  h->TimeSinceLastImpact = 1;
  h->DebugBringOffRoad();
  EXPECT_FALSE(car.IsOnRoad);
  const engine::NavMesh& nav = engine::Navigation::Get(e).mesh();
  for (Vec3 off : {Vec3(60, 0, 0), Vec3(-60, 0, 0), Vec3(0, 0, 60), Vec3(0, 0, -60), Vec3(42, 0, 42),
                   Vec3(-42, 0, 42), Vec3(42, 0, -42), Vec3(-42, 0, -42)}) {
    engine::NavHit at;
    engine::NavPath path;
    if (!nav.SamplePosition(record + off, at, 2) || !nav.CalculatePath(at.position, record, path) ||
        path.status != engine::NavPathStatus::PathComplete)
      continue;
    float length = 0;
    for (size_t k = 1; k < path.corners.size(); ++k)
      length += glm::length(path.corners[k] - path.corners[k - 1]);
    obj->SetPosition(at.position + Vec3(0, 0.3f, 0));
    car.VehicleRigidbody->SetVelocity(Vec3(0));
    // An off-lane car's record is ranked by the car's own place: an anchor where it lands keeps it
    // ranked nearest, so the record goes on seeing the bike ahead and waits there.
    if (!watcher) {
      watcher = e.CreateObject("Watcher Anchor");
      m->AddMonitoredTransform(watcher);
    }
    watcher->SetPosition(at.position);
    return length;
  }
  return 0;
}

// Each seed lays the traffic out differently, so the knocked car starts from another street, facing
// another way, with other cars and kerbs around it.
class CityRejoinSeed : public CityRejoin, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CityRejoinSeed, AKnockedCarDrivesBackOntoItsLaneWithinFortySeconds) {
  Town(GetParam());
  game::VehicleTrafficData* car = NearestCar();
  ASSERT_NE(car, nullptr);
  AICarHandler* h = car->CarHandler.get();
  engine::GameObject* obj = car->VehicleObj.get();
  const float byRoad = KnockAway(*car);
  ASSERT_GT(byRoad, 55) << "no street 60 m from the lane";
  float driven = 0, secondsOff = 0;
  Vec3 last = obj->position();
  float lastWaypointDistance = -1;
  bool published = false;
  for (int frame = 0; frame < 40 * 60 && !car->IsOnRoad; ++frame) {
    if (h->PathData.HasPathGenerated && !h->PathData.GeneratedPath.empty()) {
      published = true;
      lastWaypointDistance = std::min(glm::length(obj->position() - h->PathData.GeneratedPath.back()),
                                      glm::length(obj->position() - car->LastTargetPosition));
    }
    e.Frame(1.f / 60);
    driven += glm::length(obj->position() - last);
    last = obj->position();
    secondsOff += 1.f / 60;
  }
  EXPECT_TRUE(car->IsOnRoad) << "still off its lane after " << secondsOff << " s, " << driven << " m driven";
  EXPECT_TRUE(published);
  EXPECT_TRUE(h->PathData.HasReachedDestination);
  EXPECT_LE(lastWaypointDistance, h->PathData.DistanceToReachWaypoint + 1) << "arrived, not given up";
  EXPECT_GT(driven, byRoad - 20) << "it drove there by the streets";
  EXPECT_GT(obj->up().y, 0.9f) << "on its wheels";
  std::printf("%.0f m by road: back on its lane after %.1f s, %.0f m driven\n", byRoad, secondsOff, driven);
  // Back on the lane the manager places it at its lane record again.
  Run(0.5f);
  EXPECT_TRUE(car->VehicleRigidbody->isKinematic());
  EXPECT_LT(glm::length(obj->position() - car->LastTargetPosition), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Traffic, CityRejoinSeed, ::testing::Range(1u, 9u));

// Knocked off again once it is back: it breaks away and drives back once more.
TEST_F(CityRejoin, ACarKnockedTwiceDrivesBackBothTimes) {
  Town(2);
  game::VehicleTrafficData* car = NearestCar();
  ASSERT_NE(car, nullptr);
  AICarHandler* h = car->CarHandler.get();
  for (int knock = 1; knock <= 2; ++knock) {
    ASSERT_GT(KnockAway(*car), 55) << "knock " << knock << ": no street 60 m from the lane";
    float secondsOff = 0;
    for (int frame = 0; frame < 40 * 60 && !car->IsOnRoad; ++frame) {
      e.Frame(1.f / 60);
      secondsOff += 1.f / 60;
    }
    EXPECT_TRUE(car->IsOnRoad) << "knock " << knock;
    EXPECT_GT(secondsOff, 4) << "knock " << knock << ": it drove back, it was not put straight back";
    EXPECT_TRUE(h->PathData.HasReachedDestination) << "knock " << knock << ": by its own path";
    Run(1);
  }
}

// A picture of a knocked car on its way back, from behind and above.
TEST_F(CityRejoin, Screenshot) {
  engine::Window* window = TestWindow(640, 400);
  if (!window) GTEST_SKIP() << "no display or GL 3.3 context here";
  Town(4);
  game::VehicleTrafficData* car = NearestCar();
  ASSERT_NE(car, nullptr);
  ASSERT_GT(KnockAway(*car), 55);
  // Until it is under way down a street.
  for (int i = 0; i < 20 * 60 && car->CarHandler->Inputs.Speed < 25; ++i) e.Frame(1.f / 60);
  ASSERT_FALSE(car->IsOnRoad) << "still on its way";
  auto* camera = e.CreateObject("Main Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<engine::Camera>()->farClipPlane = 600;
  auto* sun = e.CreateObject("Sun");
  sun->SetEulerAngles({50, -30, 0});
  sun->AddComponent<engine::Light>();
  DriverAllocations quiet;
  auto* render = e.AddSystem<engine::RenderSystem>(e, window);
  for (int i = 0; i < 6; ++i) {
    engine::GameObject* obj = car->VehicleObj.get();
    camera->SetPosition(obj->position() - obj->forward() * 16.f + Vec3(0, 9, 0));
    camera->LookAt(obj->position() + obj->forward() * 10.f);
    e.Frame(1.f / 30);
  }
  const char* out = std::getenv("LANESPLIT_OFFROAD_SHOT");
  const engine::testing::TempDir scratch;
  const std::filesystem::path path = out ? std::filesystem::path(out) : scratch / "offroad.png";
  EXPECT_TRUE(engine::Renderer::Screenshot(path));
  e.RemoveSystem(render);
}

}  // namespace
}  // namespace test
