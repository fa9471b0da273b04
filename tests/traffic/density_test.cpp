// Dense traffic in the mega city: the vehicles beyond the usual fifteen are kept near the rider,
// each moved one put on a free lane ahead, out of the camera's view and not close by.
#include <algorithm>

#include "engine/core/loader_json.h"
#include "engine/render/camera.h"
#include "game/city/city_export.h"
#include "game/city/city_plan.h"
#include "game/city/city_scene_json.h"
#include "game/traffic/density_keeper.h"
#include "traffic_fixture.h"

namespace test {
namespace {

class TrafficDensity : public TrafficTest {
 protected:
  // The lanes of city `number` (only its lanes: nothing else of the city is needed here) as the
  // manager's map 0, a rider standing at the spawn facing north with the main camera behind them,
  // and `vehicles` spawned at random as the ride's fill spawns them.
  void City(int number, int vehicles) {
    std::string error;
    auto description = game::city::LoadCityDescription(test::ContentFolder().string(),
                                                       game::city::CityDescriptionPath(number), error);
    ASSERT_TRUE(description) << error;
    auto plan = game::city::GenerateCityPlan(*description, 1, error);
    ASSERT_TRUE(plan) << error;
    game::city::SceneOptions lanesOnly;
    lanesOnly.city = false;
    auto* root = e.CreateObject("City");
    ASSERT_TRUE(
        engine::LoadObjectsFromJson(e, "lanes", game::city::CitySceneJson(*plan, lanesOnly), root, &error))
        << error;
    engine::GameObject* lanes = root->child(0);
    m = Manager({}, {}, /*wake=*/false);
    m->NeverRaycast = true;  // no ground under these lanes
    managerObj->SetActive(true);
    game::MapTrafficData map;
    for (size_t r = 0; r < plan->lanes.roads.size(); ++r) {
      const auto& graphRoad = plan->lanes.roads[r];
      game::TrafficRoadData road;
      road.IntersectionID = graphRoad.intersectionId;
      for (size_t l = 0; l < graphRoad.lanes.size(); ++l) {
        const auto& graphLane = graphRoad.lanes[l];
        game::TrafficLaneData lane;
        lane.StartLane = lanes->child(r)->child(l);
        lane.EndLane = lane.StartLane->child(0);
        lane.Bezier = lane.StartLane->GetComponent<LaneBezierHandler>();
        lane.RoadID = int(r);
        lane.WaitForClearIntersection = graphLane.waitForClear;
        lane.DontWaitForThisLane = graphLane.dontWait;
        for (const auto& j : graphLane.joints) lane.JointLanes.emplace_back(j.road, j.lane);
        lane.JointLaneCount = int(lane.JointLanes.size());
        road.Lanes.push_back(std::move(lane));
      }
      road.LaneCount = int(road.Lanes.size());
      map.RoadData.push_back(std::move(road));
    }
    map.RoadCount = int(map.RoadData.size());
    m->TrafficData = {std::move(map)};
    m->SetActiveMap(0);
    ASSERT_EQ(m->CachedActiveMap, 0) << m->CheckMap(0);
    rider = Player(plan->spawn.position);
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
  for (int frame = 0, seen = 0; frame < 15 * 20; ++frame) {  // 15 s in frames of 0.05 s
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

// The lanes the traffic walks follow the records wherever they go: across lane ends, moved by the
// keeper, coming near a riding player and falling behind, knocked off and put back, despawned and
// spawned again. A lane left out would stop its vehicles dead.
TEST_F(TrafficDensity, TheWalkedLanesFollowTheRecords) {
  City(1, 80);
  auto* keeper = e.AddSystem<game::TrafficDensityKeeper>(e);
  auto recordsOnLanes = [&] {
    int n = 0;
    for (auto& road : m->TrafficData[0].RoadData)
      for (auto& lane : road.Lanes) n += lane.TotalActiveAIVehicles;
    return n;
  };
  int laneChanges = 0;
  std::vector<const void*> laneOf(80, nullptr);
  for (int frame = 0; frame < 6 * 20; ++frame) {
    if (frame == 30) {  // a car knocked off its lane, put back once far
      m->CarObjects[20].IsOnRoad = false;
      m->NoteOffLane(20);
    }
    rider->SetPosition(rider->position() + Vec3(0, 0, 1));  // 20 m/s north
    e.Frame(0.05f);
    ASSERT_EQ(m->CheckRoadSets(), "") << "frame " << frame;
    for (auto& road : m->TrafficData[0].RoadData)
      for (auto& lane : road.Lanes)
        for (auto& rec : lane.ActiveAIVehicles) {
          laneChanges += laneOf[size_t(rec.VehicleID)] && laneOf[size_t(rec.VehicleID)] != &lane;
          laneOf[size_t(rec.VehicleID)] = &lane;
        }
  }
  EXPECT_EQ(recordsOnLanes(), 80);
  EXPECT_GT(keeper->moveCount(), 20);
  EXPECT_GT(laneChanges, keeper->moveCount() + 100) << "lane ends too";
  e.RunDeferred([&] { m->DespawnAllTraffic(); });
  Run(0.5f);
  EXPECT_EQ(recordsOnLanes(), 0);
  for (int i = 0; i < 800 && m->TotalAIVehicles < 40; ++i) m->SpawnRandomTrafficVehicle(-1, -1);
  for (int frame = 0; frame < 10; ++frame) {
    e.Frame(0.05f);
    ASSERT_EQ(m->CheckRoadSets(), "") << "after the respawn, frame " << frame;
  }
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
