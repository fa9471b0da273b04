#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "city_fixture.h"
#include "engine/core/engine.h"
#include "engine/core/loader_json.h"
#include "engine/core/log.h"
#include "engine/core/object_fields.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_types.h"
#include "game/city/city_generator.h"
#include "game/city/city_scene_build.h"
#include "game/city/city_scene_json.h"
#include "stand_ins.h"
#include "temp_dir.h"

namespace {

using engine::Vec3;
using Json = nlohmann::json;

void RegisterAll() {
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  game::RegisterCityTypes();
  city_test::RegisterStandIns();
}

Vec3 ToVec(const Json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

// The lane rules, read back from the written objects: every joint and control point names an
// object of the file, and the six orientations face along the curve the objects describe.
TEST(CityScene, WrittenLanesHoldTheInvariants) {
  for (int n : {0, 2, 3}) {
    const auto plan = city_test::Plan(n);
    const Json doc = game::city::CitySceneJson(plan, {});
    const Json* lanesRoot = nullptr;
    for (const Json& o : doc["objects"])
      if (o["name"] == game::city::kLanesRoot) lanesRoot = &o;
    ASSERT_NE(lanesRoot, nullptr);
    std::map<std::string, const Json*> ids;
    size_t count = 0;
    for (const Json& road : (*lanesRoot)["children"])
      for (const Json& lane : road["children"]) ids[lane["id"]] = &lane, ++count;
    EXPECT_EQ(count, plan.lanes.LaneCount());
    for (const auto& [id, lane] : ids) {
      const Json& h = (*lane)["components"][0];
      ASSERT_EQ(h["type"], "LaneBezierHandler");
      EXPECT_TRUE(h["IsStartPoint"].get<bool>());
      game::city::LaneCurve c;
      const Vec3 p0 = ToVec((*lane)["position"]);
      c.points[0] = p0;
      std::map<std::string, Vec3> local;
      for (const Json& ch : (*lane)["children"]) local[ch["id"]] = p0 + ToVec(ch["position"]);
      ASSERT_TRUE(local.count(h["EndPoint"]["ref"]));
      c.points[3] = local[h["EndPoint"]["ref"]];
      c.controls = int(h["BezierPoints"].size());
      ASSERT_LE(c.controls, 2);
      for (int k = 0; k < c.controls; ++k)
        c.points[size_t(k) + 1] = local[h["BezierPoints"][size_t(k)]["ref"]];
      ASSERT_EQ(h["CachedDir"].size(), 6u);
      for (int k = 0; k < 6; ++k) {
        const Vec3 facing = engine::Quaternion::Euler(ToVec(h["CachedDir"][size_t(k)])) * Vec3(0, 0, 1);
        EXPECT_GT(glm::dot(facing, glm::normalize(c.Velocity(float(k) * 0.2f))), 0.999f) << id << " at " << k;
      }
      EXPECT_FALSE(h["JointLanes"].empty()) << id;
      for (const Json& j : h["JointLanes"]) {
        ASSERT_TRUE(ids.count(j["ref"])) << id;
        EXPECT_LT(glm::length(ToVec((*ids[j["ref"]])["position"]) - c.points[3]), 0.01f) << id;
      }
    }
    // The map's counts equal its lists, and every joint names a lane of the map.
    const Json map = game::city::TrafficMapJson(plan);
    ASSERT_EQ(map["RoadCount"], map["RoadData"].size());
    for (const Json& road : map["RoadData"]) {
      ASSERT_EQ(road["LaneCount"], road["Lanes"].size());
      for (const Json& lane : road["Lanes"]) {
        ASSERT_EQ(lane["JointLaneCount"], lane["JointLanes"].size());
        for (const Json& j : lane["JointLanes"]) {
          ASSERT_LT(j["RoadID"].get<size_t>(), map["RoadData"].size());
          EXPECT_LT(j["LaneID"].get<size_t>(), map["RoadData"][j["RoadID"].get<size_t>()]["Lanes"].size());
        }
      }
    }
  }
}

struct Ride {
  engine::Engine e;
  engine::GameObject* spawn;
  std::vector<engine::GameObject*> respawns;
  city_test::ManagerStandIn* manager = nullptr;
  engine::GameObject* city;
  game::CityGenerator* generator;

  explicit Ride(const char* description, int mapIndex = 3) {
    RegisterAll();
    e.SetContentRoot(city_test::Content());
    spawn = e.CreateObject("Spawn");
    for (int i = 0; i < 6; ++i) respawns.push_back(e.CreateObject("Respawn " + std::to_string(i)));
    if (engine::Registry::Find("TrafficLaneManager") == &city_test::ManagerStandIn::StaticType())
      manager = e.CreateObject("Traffic")->AddComponent<city_test::ManagerStandIn>();
    city = e.CreateObject("City");
    city->SetActive(false);
    generator = city->AddComponent<game::CityGenerator>();
    generator->description = description;
    generator->spawnPoint = spawn;
    for (auto* r : respawns) generator->respawnPoints.push_back(r);
    generator->mapIndex = mapIndex;
  }
};

TEST(CityGenerator, BuildsTheCityAndPlacesThePoints) {
  Ride ride("cities/hill.json");
  ride.city->SetActive(true);
  ASSERT_TRUE(ride.generator->generated());
  const auto& plan = *ride.generator->plan();
  EXPECT_EQ(ride.city->child(0)->name, "Props");
  EXPECT_EQ(ride.city->child(0)->childCount(), plan.props.size());
  EXPECT_LT(glm::length(ride.spawn->position() - plan.spawn.position), 1e-3f);
  ASSERT_EQ(plan.respawns.size(), 3u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ride.respawns[i]->activeSelf(), i < 3) << i;
  EXPECT_LT(glm::length(ride.respawns[1]->position() - plan.respawns[1].position), 1e-3f);
  EXPECT_EQ(engine::Log::Contains("Hill Town generated from cities/hill.json"), true);
}

TEST(CityGenerator, HandsTheLanesToTheTrafficManager) {
  Ride ride("cities/lowpoly.json", 1);
  if (!ride.manager) GTEST_SKIP() << "the real traffic manager is linked in";
  ride.manager->TrafficData.resize(1);
  ride.manager->TrafficData[0].RoadCount = 42;  // another city's map stays as it was
  ride.city->SetActive(true);
  ASSERT_EQ(ride.manager->TrafficData.size(), 2u);
  EXPECT_EQ(ride.manager->TrafficData[0].RoadCount, 42);
  const auto& map = ride.manager->TrafficData[1];
  const auto& graph = ride.generator->plan()->lanes;
  ASSERT_EQ(map.RoadCount, int(graph.roads.size()));
  ASSERT_EQ(map.RoadData.size(), graph.roads.size());
  for (size_t r = 0; r < map.RoadData.size(); ++r) {
    const auto& road = map.RoadData[r];
    EXPECT_EQ(road.IntersectionID, graph.roads[r].intersectionId);
    EXPECT_TRUE(road.RoadObj);
    ASSERT_EQ(road.LaneCount, int(road.Lanes.size()));
    for (const auto& lane : road.Lanes) {
      ASSERT_TRUE(lane.Bezier) << r;
      EXPECT_EQ(lane.JointLaneCount, int(lane.JointLanes.size()));
      EXPECT_EQ(lane.Bezier->JointLanes.size(), lane.JointLanes.size());
      EXPECT_EQ(lane.Bezier->EndPoint.get(), lane.EndLane.get());
      EXPECT_EQ(lane.RoadID, int(r));
      for (const auto& j : lane.JointLanes) {
        ASSERT_LT(size_t(j.RoadID), map.RoadData.size());
        ASSERT_LT(size_t(j.LaneID), map.RoadData[size_t(j.RoadID)].Lanes.size());
        // The joint's lane starts where this one ends.
        const auto& next = map.RoadData[size_t(j.RoadID)].Lanes[size_t(j.LaneID)];
        EXPECT_LT(glm::length(next.StartLane->position() - lane.EndLane->position()), 0.01f);
      }
    }
  }
}

TEST(CityGenerator, ABrokenDescriptionLeavesAnEmptyCityAndALogLine) {
  Ride ride("cities/none.json");
  ride.city->SetActive(true);
  EXPECT_FALSE(ride.generator->generated());
  EXPECT_EQ(ride.city->childCount(), 0u);
  EXPECT_TRUE(engine::Log::Contains("cities/none.json: cannot read"));
}

TEST(CityExport, WritesALoadableCity) {
  RegisterAll();
  const engine::testing::TempDir scratch;
  const auto file = scratch / "city_export.json";
  std::string error;
  ASSERT_TRUE(game::city::ExportCity(city_test::Content(), 2, file, error)) << error;
  std::ifstream in(file);
  const Json doc = Json::parse(in);
  EXPECT_EQ(doc["objects"][0]["name"], "Harbour Town");
  EXPECT_TRUE(doc.contains("trafficMap"));
  engine::Engine e;
  ASSERT_TRUE(engine::LoadObjectsFromJson(e, "export", doc, nullptr, &error)) << error;
  EXPECT_NE(e.Find("Harbour Town/Props"), nullptr);
  std::filesystem::remove(file);
  EXPECT_FALSE(game::city::ExportCity(city_test::Content(), 9, file, error));
  EXPECT_NE(error.find("no city 9"), std::string::npos);
}

}  // namespace

namespace {

// City 0 is a template built afresh at each activation: each instance is a whole city whose
// first child carries the props, and it finds the scene's points by name.
TEST(CityTemplate, EachInstanceIsAFreshCityThatFindsItsPointsByName) {
  RegisterAll();
  engine::Engine e;
  e.SetContentRoot(city_test::Content());
  auto* spawn = e.CreateObject("SpawnPoint City0");
  std::vector<engine::GameObject*> respawns;
  for (int i = 0; i < 5; ++i) respawns.push_back(e.CreateObject("Respawn" + std::to_string(i)));
  const engine::Template t = e.LoadTemplate("templates/city_lowpoly.json");
  ASSERT_TRUE(t);
  size_t objects = 0;
  for (int round = 0; round < 2; ++round) {
    engine::GameObject* city = e.Instantiate(t);
    ASSERT_NE(city, nullptr);
    auto* g = city->GetComponent<game::CityGenerator>();
    ASSERT_TRUE(g && g->generated());
    EXPECT_EQ(city->child(0)->name, "Props");
    EXPECT_LT(glm::length(spawn->position() - g->plan()->spawn.position), 1e-3f);
    EXPECT_TRUE(respawns[2]->activeSelf());
    EXPECT_FALSE(respawns[3]->activeSelf());  // the town has three respawn points
    if (round == 0) objects = e.objectCount();
    EXPECT_EQ(e.objectCount(), objects);  // the same city again, nothing left of the last one
    e.DestroyImmediate(city);
  }
}

}  // namespace

namespace {

// The scene may give the city its "Props" object (so the scene can reference the prop
// manager); the props then go there and its manager lists them.
TEST(CityGenerator, FillsAPropsObjectTheSceneGives) {
  Ride ride("cities/harbour.json", 2);
  auto* props = ride.e.CreateObject("Props", ride.city);
  const engine::TypeInfo* managerType = engine::Registry::Find("UnfreezeManager");
  ASSERT_NE(managerType, nullptr);
  engine::Component* manager = props->AddComponent(*managerType);
  ride.city->SetActive(true);
  ASSERT_TRUE(ride.generator->generated());
  EXPECT_EQ(ride.city->child(0), props);
  int named = 0;
  for (auto* c : ride.city->children()) named += c->name == "Props";
  EXPECT_EQ(named, 1);
  ASSERT_EQ(props->childCount(), ride.generator->plan()->props.size());
  const engine::Value listed = managerType->field("UnfreezeRigidbodies")->get(managerType->self(manager));
  ASSERT_TRUE(listed.as<engine::Value::List>());
  EXPECT_EQ(listed.as<engine::Value::List>()->size(), props->childCount());
  EXPECT_NE(props->child(0)->GetComponent(*engine::Registry::Find("UnfreezeOnCollision")), nullptr);
}

}  // namespace

namespace {

// Every object of the tree under `holder` as text: its path, properties and components with
// every registered field; references print as paths, so two trees compare by what they hold.
std::string PathOf(const engine::GameObject* g, const engine::GameObject* holder) {
  std::string path;
  for (; g && g != holder; g = g->parent()) path = "/" + std::to_string(g->siblingIndex()) + path;
  return path;
}

Json Shown(const engine::Value& v, const engine::GameObject* holder) {
  using engine::Value;
  if (auto r = v.as<Value::ObjectRef>()) {
    if (auto g = dynamic_cast<const engine::GameObject*>(r->object)) return "@" + PathOf(g, holder);
    if (auto c = dynamic_cast<const engine::Component*>(r->object))
      return "@" + PathOf(c->gameObject(), holder) + ":" + c->GetType().name;
    return nullptr;
  }
  if (auto l = v.as<Value::List>()) {
    Json out = Json::array();
    for (const Value& item : *l) out.push_back(Shown(item, holder));
    return out;
  }
  if (auto rec = v.as<Value::Record>()) {
    Json out = Json::object();
    for (const auto& [key, item] : *rec) out[key] = Shown(item, holder);
    return out;
  }
  if (auto i = v.as<int64_t>()) return *i;
  if (auto d = v.as<double>()) return *d;
  if (auto b = v.as<bool>()) return *b;
  if (auto s = v.as<std::string>()) return *s;
  return nullptr;
}

void Dump(const engine::GameObject* g, const engine::GameObject* holder, std::vector<std::string>& out) {
  Json o = {{"path", PathOf(g, holder)}};
  for (const engine::FieldInfo& f : engine::GameObjectFields())
    if (f.get) o[f.name] = Shown(f.get(g), holder);
  for (const auto& c : g->components()) {
    const engine::TypeInfo& type = c->GetType();
    Json fields = {{"type", type.name}, {"enabled", c->enabled()}};
    for (const engine::FieldInfo& f : type.fields)
      if (f.get) fields[f.name] = Shown(f.get(type.self(c.get())), holder);
    o["components"].push_back(fields);
  }
  out.push_back(o.dump());
  for (const engine::GameObject* child : g->children()) Dump(child, holder, out);
}

std::vector<std::string> Tree(const engine::GameObject* holder) {
  std::vector<std::string> out;
  for (const engine::GameObject* root : holder->children()) Dump(root, holder, out);
  return out;
}

// A few of each kind of piece the generator makes (the harbour's water and bridges, the hill
// town's ramps), some props, and the lanes of a few roads with their joints among them.
game::city::CityPlan EveryKindOfPiece() {
  using game::city::Piece;
  auto plan = city_test::Plan(2, 1);
  const auto hill = city_test::Plan(3, 1);
  std::vector<Piece> pieces;
  std::map<std::pair<int, int>, int> kinds;
  auto keep = [&](const Piece& p) {
    if (kinds[{int(p.group), int(p.collision) * 4 + int(p.drivable) * 2 + int(p.visible)}]++ < 6)
      pieces.push_back(p);
  };
  for (const Piece& p : plan.pieces) keep(p);
  for (const Piece& p : hill.pieces) keep(p);
  plan.pieces = std::move(pieces);
  plan.props.resize(std::min<size_t>(plan.props.size(), 8));
  plan.lanes.roads.resize(std::min<size_t>(plan.lanes.roads.size(), 24));
  for (auto& road : plan.lanes.roads)
    for (auto& lane : road.lanes)
      std::erase_if(lane.joints, [&](const auto& j) { return size_t(j.road) >= plan.lanes.roads.size(); });
  return plan;
}

// The city objects are built straight from the plan; the scene-format text (--export-city) must
// stay the same city. Both are built under switched-off holders, so nothing wakes and changes them.
TEST(CityScene, BuiltStraightFromThePlanAsFromItsSceneText) {
  RegisterAll();
  engine::Engine e;
  e.SetContentRoot(city_test::Content());
  const auto plan = EveryKindOfPiece();
  for (bool everyLaneField : {true, false}) {
    game::city::SceneOptions options;
    // A lane type without a field goes without it both ways.
    if (!everyLaneField) options.missingLaneFields = {"CachedDir"};
    engine::GameObject* fromJson = e.CreateObject("From JSON");
    engine::GameObject* direct = e.CreateObject("Direct");
    fromJson->SetActive(false);
    direct->SetActive(false);
    std::string error;
    ASSERT_TRUE(
        engine::LoadObjectsFromJson(e, "city", game::city::CitySceneJson(plan, options), fromJson, &error))
        << error;
    ASSERT_TRUE(game::city::BuildCityObjects(e, "city", plan, options, direct, error)) << error;
    const auto a = Tree(fromJson), b = Tree(direct);
    ASSERT_GT(a.size(), plan.pieces.size() + plan.props.size());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "object " << i;
    e.DestroyImmediate(fromJson);
    e.DestroyImmediate(direct);
  }
}

// A plan the scene cannot take (here a layer it does not know) is refused with the object named,
// and nothing of it is left.
TEST(CityScene, ARefusedBuildLeavesNothing) {
  RegisterAll();
  engine::Engine e;
  auto plan = city_test::Plan(0);
  plan.pieces.back().layer = "Nowhere";
  engine::GameObject* holder = e.CreateObject("Holder");
  const size_t before = e.objectCount();
  std::string error;
  EXPECT_FALSE(game::city::BuildCityObjects(e, "cities/lowpoly.json (generated)", plan, {}, holder, error));
  EXPECT_NE(
      error.find("cities/lowpoly.json (generated): " + plan.pieces.back().name + ": unknown layer 'Nowhere'"),
      std::string::npos)
      << error;
  EXPECT_EQ(holder->childCount(), 0u);
  EXPECT_EQ(e.objectCount(), before);
}

bool IsEdge(const engine::RaycastHit& h) {
  const engine::GameObject* g = h.gameObject();
  if (g->CompareTag("Water")) return true;  // the sea, a harbour basin, or out of bounds
  return g->parent() && g->parent()->name == "City Edge" && !h.collider->isTrigger();
}

// Riding straight from the spawn, north, south, east or west, meets the city's edge (a solid wall
// or bank, or water that brings the bike back) while there is still ground under the way on, and
// from there on everything is out of bounds.
// At the lowest detail level: the same edge, fewer trees and street lights to build.
class CityEdge : public ::testing::TestWithParam<int> {
 protected:
  CityEdge() { engine::QualitySettings::SetQualityLevel(engine::QualitySettings::kLowest); }
  ~CityEdge() override { engine::QualitySettings::SetQualityLevel(engine::QualitySettings::kHighest); }
};

TEST_P(CityEdge, EveryWayFromTheSpawnMeetsTheEdgeBeforeTheGroundEnds) {
  {
    const int n = GetParam();
    Ride ride(game::city::CityDescriptionPath(n).c_str(), -1);
    ride.city->SetActive(true);
    ASSERT_TRUE(ride.generator->generated()) << n;
    ride.e.Frame(1.f / 60);  // the colliders are in the physics world
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get(ride.e);
    const auto& plan = *ride.generator->plan();
    const Vec3 from = plan.spawn.position + Vec3(0, 0.6f, 0);
    ASSERT_TRUE(plan.InPlayArea(from)) << n;
    for (Vec3 dir : {Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(-1, 0, 0)}) {
      auto hits = world.RaycastAll(from, dir, 3000, engine::LayerMask::Everything(),
                                   engine::QueryTriggerInteraction::Collide);
      std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
      const auto edge = std::find_if(hits.begin(), hits.end(), IsEdge);
      ASSERT_NE(edge, hits.end()) << "city " << n << " has no edge along " << dir.x << ", " << dir.z;
      const Vec3 past = from + dir * (edge->distance + 1);
      const auto below =
          world.RaycastAll(past + Vec3(0, 100, 0), Vec3(0, -1, 0), 200, engine::LayerMask::Everything(),
                           engine::QueryTriggerInteraction::Collide);
      EXPECT_FALSE(below.empty())  // ground, a bank or the sea
          << "city " << n << ": the ground ends before the edge along " << dir.x << ", " << dir.z;
      // Past the outermost edge nothing is out of reach of the out-of-bounds volumes.
      const Vec3 outside = from + dir * 1000.f;
      EXPECT_FALSE(plan.InPlayArea(outside)) << n;
      EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const engine::RaycastHit& h) {
        return h.gameObject()->name == "Out of Bounds" && h.distance < glm::length(outside - from);
      })) << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cities, CityEdge, ::testing::Values(0, 1, 2, 3));

}  // namespace
