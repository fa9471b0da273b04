/*
 * Builds a city once from its description, as scene objects under the component's own object, and
 * ties it to the rest of the scene. Awake runs the build: Generate loads the description, makes
 * the plan, creates the objects and keeps the plan in plan_, then the points are placed and the
 * lanes handed to the traffic manager. OnEnable places the points again and chooses the navigation
 * mesh at each activation. A null plan_ means that nothing was built, and OnEnable then does
 * nothing. The traffic hand-over has to come before Awake drops the plan's pieces, because it
 * counts them to find the road objects.
 */
#include "game/city/city_generator.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/nav/navigation.h"
#include "engine/render/quality_settings.h"
#include "game/city/city_nav_cache.h"
#include "game/city/city_nav_prebake.h"
#include "game/city/city_plan.h"
#include "game/city/city_scene_build.h"

namespace game {

using engine::Value;

// Defined here, where CityPlan is a complete type; with the header's forward declaration alone,
// the unique_ptr member could not delete its plan.
CityGenerator::CityGenerator() = default;
CityGenerator::~CityGenerator() = default;

// Both counts are 0 while there is no plan. They stay right after Awake has dropped the pieces,
// since they read the stored building count and the lane graph.
void CityGenerator::Describe(engine::TypeBuilder<CityGenerator>& b) {
  b.field("description", &CityGenerator::description)
      .field("spawnPoint", &CityGenerator::spawnPoint)
      .field("respawnPoints", &CityGenerator::respawnPoints)
      .field("mapIndex", &CityGenerator::mapIndex)
      .field("spawnPointName", &CityGenerator::spawnPointName)
      .field("respawnPointNames", &CityGenerator::respawnPointNames)
      .property("generated", [](const CityGenerator& c) { return c.generated(); })
      .property("buildingCount", [](const CityGenerator& c) { return c.plan_ ? c.plan_->buildings : 0; })
      .property("laneCount",
                [](const CityGenerator& c) { return c.plan_ ? int(c.plan_->lanes.LaneCount()) : 0; });
}

LS_DEFINE_COMPONENT(CityGenerator)

void RegisterCityTypes() { (void)CityGenerator::StaticType(); }

namespace {
// Whether a type of another subsystem is there; one log line per generation when not.
bool Registered(const char* type, const std::string& what) {
  if (engine::Registry::Find(type)) return true;
  engine::Log::Info(std::string("City: ") + type + " is not registered; " + what);
  return false;
}
}  // namespace

// Swapping with an empty vector releases the pieces' memory at once, whereas clear() would keep
// the capacity.
void CityGenerator::Awake() {
  if (!Generate()) return;
  PlacePoints();
  HandOverTrafficMap();
  // The pieces are scene objects now; nothing reads them again.
  std::vector<city::Piece>().swap(plan_->pieces);
}

// Works without the pieces: the points need only the plan's markers, and navigation reads the
// scene objects or a plan the prebake makes itself.
void CityGenerator::OnEnable() {
  if (!plan_) return;
  PlacePoints();
  UseNavigation();
}

// Sets plan_ only near the end, so each early return leaves the component as not generated. Lanes
// that fail to build do not count as a failure.
bool CityGenerator::Generate() {
  const auto started = std::chrono::steady_clock::now();
  engine::Engine& engine = gameObject()->engine();
  std::string error;
  // descriptionText_ keeps the text that was read, because UseNavigation hashes it into the cache
  // key on later activations.
  auto desc = city::LoadCityDescription(engine.contentRoot().string(), description, error, &descriptionText_);
  if (!desc) {
    engine::Log::Error(error);
    return false;
  }
  auto plan = city::GenerateCityPlan(*desc, engine::QualitySettings::GetQualityLevel(), error);
  if (!plan) {
    engine::Log::Error(error);
    return false;
  }
  city::SceneOptions options;
  // A type that is not registered costs the city one feature and a log line; generation goes on
  // without it.
  options.lanes = Registered("LaneBezierHandler", "the lanes of " + description + " are not placed");
  options.propFreezing = Registered("UnfreezeOnCollision", "the props of " + description + " are not frozen");
  options.propManager = Registered("UnfreezeManager", "the props of " + description + " have no manager");
  // A "Props" object the scene gives the city (so that others can reference its prop manager)
  // takes the props; otherwise the city makes its own, as its first child.
  engine::GameObject* authoredProps =
      gameObject()->childCount() > 0 && gameObject()->child(0)->name == city::kPropsRoot
          ? gameObject()->child(0)
          : nullptr;
  // The first child was looked at before anything was built, so a match is an object the scene
  // supplied and not one made below.
  options.propsRoot = authoredProps == nullptr;
  if (authoredProps && !AddProps(*authoredProps, *plan, options)) return false;
  // The lanes are built on their own: lanes that cannot be built leave a city without traffic,
  // not no city.
  const bool lanes = options.lanes;
  // First pass: everything but the lanes. The answer from Registered is kept in `lanes` because
  // the flag is cleared for this pass.
  options.lanes = false;
  if (!city::BuildCityObjects(engine, description + " (generated)", *plan, options, gameObject(), error))
    return false;
  // Second pass: only the lanes, under the same parent, so that an error here leaves the objects
  // of the first pass in place.
  options.city = false;
  options.lanes = lanes;
  if (lanes) {
    // Not null here, since `lanes` is true only when Registered found this type. Fields it lacks
    // are collected for the builder to leave out; the warning names just the first.
    const engine::TypeInfo* laneType = engine::Registry::Find("LaneBezierHandler");
    for (const std::string& f : city::LaneFields())
      if (!laneType->field(f)) options.missingLaneFields.push_back(f);
    if (!options.missingLaneFields.empty())
      engine::Log::Warning("City: LaneBezierHandler has no field " + options.missingLaneFields.front() +
                           "; the lanes of " + description + " go without it");
    if (!city::BuildCityObjects(engine, description + " (generated lanes)", *plan, options, gameObject(),
                                error)) {
      engine::Log::Error("City: the lanes of " + description + " are left out");
      options.lanes = false;
    }
  }
  plan_ = std::make_unique<city::CityPlan>(std::move(*plan));
  // True only when the lane type exists and the second pass succeeded; HandOverTrafficMap relies
  // on this to find lane objects.
  lanesPlaced_ = lanes && options.lanes;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  engine::Log::Info("City: " + plan_->name + " generated from " + description + ": " +
                    std::to_string(plan_->buildings) + " buildings, " +
                    std::to_string(plan_->lanes.LaneCount()) + " lanes, " +
                    std::to_string(plan_->props.size()) + " props in " + std::to_string(int(ms)) + " ms");
  return true;
}

// Builds the props under an object that already exists and gives them to its UnfreezeManager. Only
// a failed build returns false; a missing manager, or one that refuses the list, still leaves a
// usable city.
bool CityGenerator::AddProps(engine::GameObject& props, const city::CityPlan& plan,
                             const city::SceneOptions& options) {
  engine::Engine& engine = gameObject()->engine();
  // Marks where the new children begin, so that the manager is not given what the object held
  // before. With 2 children there and 5 added, the loop below lists indices 2 to 6.
  const size_t before = props.childCount();
  std::string error;
  if (!city::BuildPropObjects(engine, description + " (generated props)", plan, options, props, error))
    return false;
  const engine::TypeInfo* manager = engine::Registry::Find("UnfreezeManager");
  engine::Component* c = manager ? props.GetComponent(*manager) : nullptr;
  const engine::FieldInfo* field = manager ? manager->field("UnfreezeRigidbodies") : nullptr;
  if (!c || !field || !options.propFreezing) return true;
  Value::List list;
  for (size_t i = before; i < props.childCount(); ++i)
    list.push_back(Value(Value::ObjectRef{props.child(i)}));
  if (!field->set(manager->self(c), Value(std::move(list)), error))
    engine::Log::Error("City: the props of " + description + " were refused by their manager: " + error);
  return true;
}

void CityGenerator::PlacePoints() {
  engine::Engine& engine = gameObject()->engine();
  auto byName = [&](const std::string& name) -> engine::GameObject* {
    if (name.empty()) return nullptr;
    if (auto* g = engine.Find(name)) return g;
    return engine.FindRoot(name);
  };
  // Markers are in the city's own space, so both position and heading go through the city's
  // transform. For a city moved to (100, 0, 0) without rotation or scale, a marker at (5, 0, 2)
  // lands on (105, 0, 2).
  auto place = [&](engine::GameObject* g, const city::Marker& m) {
    const engine::Mat4 toWorld = gameObject()->localToWorldMatrix();
    g->SetPositionAndRotation(engine::Vec3(toWorld * engine::Vec4(m.position, 1)),
                              gameObject()->rotation() * engine::Quaternion::Euler(0, m.yaw, 0));
  };
  // A set reference wins; the name is looked up only without one. The respawn points follow the
  // same rule as a whole list: names count only when the reference list is empty.
  if (engine::GameObject* s = spawnPoint ? spawnPoint.get() : byName(spawnPointName)) place(s, plan_->spawn);
  // Points that are not found stay in the list as null, so the others keep the marker of their own
  // index.
  std::vector<engine::GameObject*> points;
  for (auto& r : respawnPoints) points.push_back(r.get());
  if (respawnPoints.empty())
    for (auto& n : respawnPointNames) points.push_back(byName(n));
  // With 6 points and 4 respawn markers, points 0 to 3 are placed and switched on, while 4 and 5
  // are switched off.
  for (size_t i = 0; i < points.size(); ++i) {
    if (!points[i]) continue;
    if (i < plan_->respawns.size()) {
      place(points[i], plan_->respawns[i]);
      points[i]->SetActive(true);
    } else {
      points[i]->SetActive(false);
    }
  }
}

// Turns the lane graph into nested records that refer to the lane and road objects, and stores
// them as entry `mapIndex` of the manager's TrafficData. Each early return leaves that field
// untouched.
void CityGenerator::HandOverTrafficMap() {
  if (mapIndex < 0 || !lanesPlaced_) return;
  const engine::TypeInfo* type = engine::Registry::Find("TrafficLaneManager");
  if (!type) {
    engine::Log::Info("City: TrafficLaneManager is not registered; the lanes of " + description +
                      " stay unused");
    return;
  }
  engine::Engine& engine = gameObject()->engine();
  engine::Component* manager = engine.FindObjectOfType(*type, /*includeInactive=*/true);
  const engine::FieldInfo* field = type->field("TrafficData");
  if (!manager || !field) {
    engine::Log::Info("City: no TrafficLaneManager with TrafficData in the scene; the lanes of " +
                      description + " stay unused");
    return;
  }
  engine::GameObject* lanesRoot = nullptr;
  engine::GameObject* roadsRoot = nullptr;
  for (engine::GameObject* c : gameObject()->children()) {
    if (c->name == city::kLanesRoot) lanesRoot = c;
    if (c->name == "Roads") roadsRoot = c;
  }
  // The records are built around the lane objects, so they are required; a missing "Roads" only
  // leaves the RoadObj references empty.
  if (!lanesRoot) return;
  // Road pieces in the order they were written under "Roads".
  std::vector<int> roadChild(plan_->pieces.size(), -1);
  int next = 0;
  // Maps a piece index to its place under "Roads". Pieces of groups Ground, Roads, Blocks, Roads
  // give -1, 0, -1, 1.
  for (size_t i = 0; i < plan_->pieces.size(); ++i)
    if (plan_->pieces[i].group == city::Group::Roads) roadChild[i] = next++;
  Value::List roads;
  // Depends on the order of the scene objects: road r is child r of the lanes root, and its lane l
  // is child l of that. RoadID and the joints use the same indices.
  for (size_t r = 0; r < plan_->lanes.roads.size(); ++r) {
    const city::GraphRoad& road = plan_->lanes.roads[r];
    engine::GameObject* group = lanesRoot->child(r);
    Value::List lanes;
    for (size_t l = 0; l < road.lanes.size(); ++l) {
      const city::GraphLane& lane = road.lanes[l];
      engine::GameObject* start = group ? group->child(l) : nullptr;
      Value::List joints;
      for (const city::LaneJoint& j : lane.joints)
        joints.push_back(Value(Value::Record{{"RoadID", j.road}, {"LaneID", j.lane}}));
      // The lane's own object serves as both its start and its curve, and its first child as its
      // end.
      lanes.push_back(Value(Value::Record{{"StartLane", Value::ObjectRef{start}},
                                          {"EndLane", Value::ObjectRef{start ? start->child(0) : nullptr}},
                                          {"Bezier", Value::ObjectRef{start}},
                                          {"JointLaneCount", int(lane.joints.size())},
                                          {"RoadID", int(r)},
                                          {"WaitForClearIntersection", lane.waitForClear},
                                          {"DontWaitForThisLane", lane.dontWait},
                                          {"JointLanes", std::move(joints)}}));
    }
    // A negative road.piece, or a piece outside the Roads group, gives a null RoadObj.
    engine::GameObject* piece = roadsRoot && road.piece >= 0 && roadChild[size_t(road.piece)] >= 0
                                    ? roadsRoot->child(size_t(roadChild[size_t(road.piece)]))
                                    : nullptr;
    roads.push_back(Value(Value::Record{{"RoadObj", Value::ObjectRef{piece}},
                                        {"LaneCount", int(road.lanes.size())},
                                        {"IntersectionID", road.intersectionId},
                                        {"Lanes", std::move(lanes)}}));
  }
  const int roadCount = int(roads.size());
  Value map(Value::Record{{"RoadCount", roadCount}, {"RoadData", std::move(roads)}});
  void* self = type->self(manager);
  // The list is read, changed and written back whole, so that maps at other indices survive. With
  // mapIndex 2 and an empty list, it grows to three entries, of which 0 and 1 are empty records.
  Value current = field->get(self);
  Value::List list = current.as<Value::List>() ? *current.as<Value::List>() : Value::List{};
  while (list.size() <= size_t(mapIndex)) list.push_back(Value(Value::Record{}));
  list[size_t(mapIndex)] = std::move(map);
  std::string error;
  if (!field->set(self, Value(std::move(list)), error))
    engine::Log::Error("City: the traffic map of " + description + " was refused: " + error);
}

// Has two ways: a city at the origin shares the background bake and hands over its mesh later, and
// any other is loaded or baked here from its placed objects before the method returns.
void CityGenerator::UseNavigation() {
  engine::Engine& engine = gameObject()->engine();
  engine::Navigation& nav = engine::Navigation::Get(engine);
  const engine::NavBakeSettings settings = nav.settings();
  // Stays empty without a current host, which makes CityNavMesh bake without a cache.
  std::filesystem::path file;
  if (engine::Host* host = engine::Host::Current())
    file = city::NavCacheFile(host->DataFolder(), description);
  const std::string key = city::NavCacheKey(descriptionText_, settings);
  // The mesh is made on a worker from the plan, which holds the city as it stands at the origin
  // (where every city of the ride stands), or taken over from the menu's bake under way. The ride
  // goes on meanwhile: only the first query (a knocked car's way back) waits for the rest.
  if (gameObject()->localToWorldMatrix() == engine::Mat4(1)) {
    auto& prebake = city::CityNavPrebake::Get(engine);
    prebake.Start(description);
    // Differs when Start could not read the description; control then falls through to the direct
    // way below.
    if (prebake.pending() == description) {
      // The callback may run after this component is gone, so it captures copies and a Ref it can
      // test, not `this`.
      engine::Ref<engine::GameObject> root = gameObject();
      nav.AdoptLater([&prebake, root, description = description, file, key, settings] {
        // Take waits for the worker. It gives nothing when the key differs or the bake failed, and
        // the mesh is then made from the scene objects.
        if (auto prepared = prebake.Take(description, key)) return std::move(*prepared);
        if (!root) return engine::NavMesh{};  // the city went before anything asked
        return city::CityNavMesh(*root, file, key, settings);
      });
      return;
    }
  }
  // GetSystem instead of Get, so that no prebake system is added merely to be cancelled.
  if (auto* prebake = engine.GetSystem<city::CityNavPrebake>()) prebake->Cancel();  // another city's
  engine::NavMesh mesh = city::CityNavMesh(*gameObject(), file, key, settings);
  if (mesh.IsBaked()) nav.Adopt(std::move(mesh));
}

}  // namespace game
