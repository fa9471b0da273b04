// Dense traffic in the mega city: the vehicles beyond the usual fifteen are kept near the rider,
// each moved one put on a free lane ahead, out of the camera's view and not close by.
#include <algorithm>

#include "engine/nav/navigation.h"
#include "engine/render/camera.h"
#include "game/city/city_export.h"
#include "game/city/city_generator.h"
#include "game/city/city_plan.h"
#include "game/traffic/density_keeper.h"
#include "traffic_fixture.h"

namespace test {
namespace {

class TrafficDensity : public TrafficTest {
 protected:
  TrafficDensity() { game::RegisterCityTypes(); }

  // City `number` with its traffic map, a rider standing at the spawn facing north and the main
  // camera behind them; `vehicles` spawned at random as the ride's fill spawns them.
  void City(int number, int vehicles) {
    m = Manager({}, {}, /*wake=*/true);
    auto* city = e.CreateObject("City");
    city->SetActive(false);
    auto* generator = city->AddComponent<game::CityGenerator>();
    generator->description = game::city::CityDescriptionPath(number);
    generator->mapIndex = 0;
    city->SetActive(true);
    ASSERT_TRUE(generator->generated());
    m->SetActiveMap(0);
    ASSERT_EQ(m->CachedActiveMap, 0);
    rider = Player(generator->plan()->spawn.position);
    m->AddMonitoredTransform(rider);
    auto* eye = e.CreateObject("Camera");
    eye->tag = "MainCamera";
    eye->SetPosition(rider->position() + Vec3(0, 2.5f, -6));
    camera = eye->AddComponent<engine::Camera>();
    for (int i = 0; i < vehicles * 8 && m->TotalAIVehicles < vehicles; ++i)
      m->SpawnRandomTrafficVehicle(-1, -1);
    ASSERT_EQ(m->TotalAIVehicles, vehicles);
  }
  int Near(float metres) const {
    int n = 0;
    for (size_t i = 0; i < m->CarObjects.size(); ++i) {
      // Far vehicles are parked underground: where they are is where their lane record is.
      Vec3 at = m->CarObjects[i].VehicleObj->position();
      if (at.y < -1000) at = Where(int(i));
      n += glm::distance(engine::Vec2(at.x, at.z), engine::Vec2(rider->position().x, rider->position().z)) <=
           metres;
    }
    return n;
  }
  Vec3 Where(int vehicle) const {
    for (auto& road : m->TrafficData[0].RoadData)
      for (auto& lane : road.Lanes)
        for (int j = 0; j < lane.TotalActiveAIVehicles; ++j)
          if (lane.ActiveAIVehicles[size_t(j)].VehicleID == vehicle)
            return lane.Bezier->GetPosition(lane.ActiveAIVehicles[size_t(j)].VehicleProgress, false);
    return Vec3(1e9f);
  }

  TrafficLaneManager* m = nullptr;
  engine::GameObject* rider = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(TrafficDensity, ExtraVehiclesAreKeptNearTheRiderOnFreeLanesOutOfSight) {
  City(1, 80);
  auto* keeper = e.AddSystem<game::TrafficDensityKeeper>(e);
  const int nearAtStart = Near(300);
  int checked = 0;
  for (int frame = 0, seen = 0; frame < 20 * 20; ++frame) {  // 20 s in frames of 0.05 s
    e.Frame(0.05f);
    if (keeper->moveCount() == seen) continue;
    seen = keeper->moveCount();
    for (const auto& move : keeper->lastMoves()) {
      SCOPED_TRACE(move.vehicle);
      EXPECT_GE(move.vehicle, 15) << "the usual fifteen roam as ever";
      EXPECT_GT(glm::distance(move.at, rider->position()), 80.f);
      const Vec3 v = camera->WorldToViewportPoint(move.at);
      EXPECT_FALSE(v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << "moved where the camera sees";
      EXPECT_GT(glm::dot(move.at - rider->position(), Vec3(0, 0, 1)), 0.f) << "ahead of the rider";
      // Its lane has room: no other vehicle within one vehicle distance (less this frame's drive).
      auto& lane = m->TrafficData[0].RoadData[size_t(move.road)].Lanes[size_t(move.lane)];
      EXPECT_LT(m->TrafficData[0].RoadData[size_t(move.road)].IntersectionID, 0);
      const float length = lane.Bezier->GetLength(10, false);
      for (int j = 0; j < lane.TotalActiveAIVehicles; ++j) {
        const auto& other = lane.ActiveAIVehicles[size_t(j)];
        if (other.VehicleID != move.vehicle) {
          EXPECT_GT(std::fabs(other.VehicleProgress - move.progress) * length,
                    m->DistanceBetweenVehicles - 1);
        }
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
  const int nearAtEnd = Near(300);
  EXPECT_GE(nearAtEnd, 80 * 6 / 10) << "near at the start: " << nearAtStart;
  EXPECT_LT(nearAtStart, nearAtEnd / 2);
}

// The usual traffic is left as it was: with fifteen vehicles nothing is ever moved.
TEST_F(TrafficDensity, TheUsualFifteenAreNeverMoved) {
  City(0, 15);
  auto* keeper = e.AddSystem<game::TrafficDensityKeeper>(e);
  Run(6, 0.05f);
  EXPECT_EQ(keeper->moveCount(), 0);
}

}  // namespace
}  // namespace test
