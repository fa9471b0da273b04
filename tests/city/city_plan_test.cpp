#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "city_fixture.h"
#include "game/city/lane_graph.h"

namespace {

using game::city::CityPlan;
using game::city::Group;

struct CityCase {
  int number;
  float minAcross;
  int minBuildings;
};
void PrintTo(const CityCase& c, std::ostream* os) { *os << "City" << c.number; }

class EveryCity : public ::testing::TestWithParam<CityCase> {};

TEST_P(EveryCity, LanesHoldTheirInvariants) {
  const CityPlan plan = city_test::Plan(GetParam().number);
  EXPECT_GT(plan.lanes.LaneCount(), 20u);
  const auto problems = game::city::CheckLaneGraph(plan.lanes);
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first: " << problems.front();
  int intersections = 0, controls[3] = {0, 0, 0};
  for (const auto& road : plan.lanes.roads) {
    intersections += road.intersectionId >= 0;
    ASSERT_FALSE(road.lanes.empty());
    for (const auto& lane : road.lanes) {
      controls[lane.curve.controls]++;
      EXPECT_FALSE(lane.deadEnd);  // every street end turns or carries on
    }
  }
  EXPECT_GT(intersections, 3);
  EXPECT_GT(controls[0], 0);  // straight streets
  EXPECT_GT(controls[1], 0);  // turns
}

TEST_P(EveryCity, HoldsWhatARideNeeds) {
  const CityPlan plan = city_test::Plan(GetParam().number);
  EXPECT_GE(plan.boundsMax.x - plan.boundsMin.x, GetParam().minAcross);
  EXPECT_GE(plan.buildings, GetParam().minBuildings);
  EXPECT_GE(plan.respawns.size(), 1u);
  EXPECT_LE(plan.respawns.size(), 5u);
  EXPECT_GT(plan.props.size(), 0u);
  // Room for 15 traffic vehicles farther than 50 m from the spawn point: street lanes
  // (vehicles never spawn on crossings) whose whole length lies beyond 50 m.
  int far = 0;
  for (const auto& road : plan.lanes.roads)
    for (const auto& lane : road.lanes)
      if (road.intersectionId < 0 && glm::length(lane.curve.points[0] - plan.spawn.position) > 50 &&
          glm::length(lane.curve.points[3] - plan.spawn.position) > 50)
        ++far;
  EXPECT_GE(far, 15);
  // Drivable pieces are roads.
  for (const auto& p : plan.pieces) {
    if (p.drivable) {
      EXPECT_EQ(p.layer, "Road");
    }
  }
}

TEST_P(EveryCity, SameDescriptionSameCity) {
  const CityPlan first = city_test::Plan(GetParam().number);
  EXPECT_TRUE(first == city_test::Plan(GetParam().number));
  // Lower detail levels draw less.
  const CityPlan low = city_test::Plan(GetParam().number, 1);
  EXPECT_LT(low.pieces.size(), first.pieces.size());
  EXPECT_EQ(low.lanes.LaneCount(), first.lanes.LaneCount());
}

INSTANTIATE_TEST_SUITE_P(Cities, EveryCity,
                         ::testing::Values(CityCase{0, 300, 150}, CityCase{1, 1500, 2000},
                                           CityCase{2, 350, 100}, CityCase{3, 300, 80}),
                         [](const ::testing::TestParamInfo<CityCase>& info) {
                           return "City" + std::to_string(info.param.number);
                         });

TEST(CityLooks, HarbourHasWaterAndBridgesAndTheHillTownClimbs) {
  const CityPlan harbour = city_test::Plan(2);
  int water = 0, bridges = 0;
  for (const auto& p : harbour.pieces) {
    if (p.tag == "Water") {
      ++water;
      EXPECT_EQ(p.layer, "Water");
      EXPECT_EQ(p.collision, game::city::Collision::Trigger);
    }
    bridges += p.name.rfind("Bridge", 0) == 0;
  }
  EXPECT_GE(water, 1);
  EXPECT_GE(bridges, 2);

  const CityPlan hill = city_test::Plan(3);
  float lo = 1e9f, hi = -1e9f;
  int ramps = 0;
  for (const auto& p : hill.pieces) {
    if (p.drivable) lo = std::min(lo, p.position.y), hi = std::max(hi, p.position.y);
    ramps += p.group == Group::Ramps;
  }
  EXPECT_EQ(ramps, 2);
  float laneLo = 1e9f, laneHi = -1e9f;
  for (const auto& road : hill.lanes.roads)
    for (const auto& lane : road.lanes) {
      laneLo = std::min(laneLo, lane.curve.points[0].y);
      laneHi = std::max(laneHi, lane.curve.points[0].y);
    }
  EXPECT_GT(laneHi - laneLo, 10);  // lanes follow the streets up the hill
}

// A box shows its texture once on each face, so the bank round the hill town is drawn as tiles
// about as wide as its slope is long (the grass keeps its grain), over one collider a side.
TEST(CityLooks, TheHillTownsBankIsDrawnInSquareTilesOverOneColliderASide) {
  const CityPlan hill = city_test::Plan(3);
  int colliders = 0, tiles = 0;
  for (const auto& p : hill.pieces) {
    if (p.name.rfind("Bank", 0) != 0) continue;
    if (p.visible) {
      ++tiles;
      EXPECT_NEAR(p.scale.x / p.scale.z, 1, 0.25f) << "width across, slope along";
      EXPECT_EQ(p.collision, game::city::Collision::None);
    } else {
      ++colliders;
      EXPECT_EQ(p.collision, game::city::Collision::Box);
    }
  }
  EXPECT_EQ(colliders, 4);
  EXPECT_GE(tiles, 4 * 8);
}

// A vehicle waits where a junction lane starts: at (0, 0, 0), facing +x. Another lane of the same
// junction runs past it; the check asks for room for the largest vehicle on both: its front
// reaches half its length ahead, a crossing one half its width to the side.
TEST(LaneGraphCheck, AWaitingVehicleKeepsClearOfCrossingLanes) {
  using engine::Vec3;
  using game::city::kVehicleLength, game::city::kVehicleWidth;
  struct Case {
    const char* what;
    Vec3 from, to;
    bool inTheWay;
  };
  const float ahead = kVehicleLength / 2 + kVehicleWidth / 2;
  const Case cases[] = {
      {"crossing square, just in reach", {ahead - 0.2f, 0, -8}, {ahead - 0.2f, 0, 8}, true},
      {"crossing square, just clear", {ahead + 0.2f, 0, -8}, {ahead + 0.2f, 0, 8}, false},
      {"oncoming, just clear beside", {8, 0, kVehicleWidth + 0.1f}, {-8, 0, kVehicleWidth + 0.1f}, false},
      {"oncoming, too close beside", {8, 0, kVehicleWidth - 0.5f}, {-8, 0, kVehicleWidth - 0.5f}, true},
      {"queueing beside on the same approach", {0, 0, 1.5f}, {8, 0, 1.5f}, false},
  };
  for (const Case& c : cases) {
    game::city::LaneGraph g;
    game::city::GraphRoad junction;
    junction.intersectionId = 0;
    for (auto [a, b] : {std::pair{Vec3(0), Vec3(8, 0, 0)}, std::pair{c.from, c.to}}) {
      game::city::GraphLane lane;
      lane.curve.points = {a, a, b, b};
      lane.cachedDir = game::city::SampleDirections(lane.curve);
      lane.intersection = lane.deadEnd = true;
      junction.lanes.push_back(lane);
    }
    g.roads.push_back(junction);
    const auto problems = game::city::CheckLaneGraph(g);
    const bool reported = std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
      return p.find("a car waiting at the start of lane 0.0 is in the way of lane 0.1") != std::string::npos;
    });
    EXPECT_EQ(reported, c.inTheWay) << c.what;
  }
}

// Junctions are laid out for one footprint: every vehicle the traffic manager spawns must fit in it,
// or a long one waiting at a junction would stand in the way of the crossing traffic.
TEST(LaneGraphCheck, EveryTrafficVehicleFitsTheJunctionFootprint) {
  const std::filesystem::path content = std::filesystem::path(LANESPLIT_TEST_SOURCE_DIR) / "content";
  const auto manager = nlohmann::json::parse(std::ifstream(content / "traffic" / "traffic_manager.json"));
  std::vector<std::string> templates;
  std::function<void(const nlohmann::json&)> findTemplates = [&](const nlohmann::json& j) {
    if (j.is_object() && j.contains("VehicleTemplate")) templates.push_back(j["VehicleTemplate"]["template"]);
    if (j.is_structured())
      for (const auto& child : j) findTemplates(child);
  };
  findTemplates(manager);
  ASSERT_GE(templates.size(), 2u);
  for (const std::string& name : templates) {
    const auto vehicle = nlohmann::json::parse(std::ifstream(content / name));
    float length = 0, width = 0;
    std::function<void(const nlohmann::json&)> boxes = [&](const nlohmann::json& j) {
      if (j.is_object() && j.value("type", "") == "BoxCollider" && j.contains("size")) {
        width = std::max(width, j["size"][0].get<float>());
        length = std::max(length, j["size"][2].get<float>());
      }
      if (j.is_structured())
        for (const auto& child : j) boxes(child);
    };
    boxes(vehicle);
    EXPECT_GT(length, 0) << name;
    EXPECT_LE(length, game::city::kVehicleLength) << name;
    EXPECT_LE(width, game::city::kVehicleWidth) << name;
  }
}

TEST(LaneCurve, StraightQuadraticAndCubicLanes) {
  game::city::LaneCurve c;
  c.points = {engine::Vec3(0), engine::Vec3(0), engine::Vec3(0), engine::Vec3(0, 0, 10)};
  EXPECT_FLOAT_EQ(c.Length(), 10);
  EXPECT_EQ(c.Position(0.25f), engine::Vec3(0, 0, 2.5f));
  c.controls = 1;
  c.points[1] = {0, 0, 10};
  c.points[3] = {10, 0, 10};
  EXPECT_EQ(c.Position(1), engine::Vec3(10, 0, 10));
  // Measured over t = 0 .. 0.9 only, so shorter than the curve.
  EXPECT_LT(c.Length(10), 15.8f);
  const auto dirs = game::city::SampleDirections(c);
  EXPECT_NEAR(glm::dot(dirs[0] * engine::Vec3(0, 0, 1), engine::Vec3(0, 0, 1)), 1, 1e-4);
  EXPECT_NEAR(glm::dot(dirs[5] * engine::Vec3(0, 0, 1), engine::Vec3(1, 0, 0)), 1, 1e-4);
}

}  // namespace
