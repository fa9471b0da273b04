/*
 * Writes the plan as a JSON tree, with small helpers for numbers and materials under the functions
 * that assemble whole objects. Objects point at one another through ids: a target carries an id
 * and a user holds a ref with the same text, so LaneId, PieceId and the suffixes added here must
 * agree at both ends. Nothing is looked up while writing, so a ref may come before its target in
 * the output. TrafficMapJson makes a separate document that depends on the same ids.
 */
#include "game/city/city_scene_json.h"

#include <cmath>

namespace game::city {

using Json = nlohmann::json;
using engine::Vec3;

namespace {

double R(float v) { return SceneNumber(v); }
Json V(Vec3 v) { return Json::array({R(v.x), R(v.y), R(v.z)}); }
Json C(const engine::Color& c) { return Json::array({R(c.r), R(c.g), R(c.b), R(c.a)}); }

Json Material(const std::string& name, const engine::Color& color, const std::string& texture) {
  Json m = {{"name", name}, {"color", C(color)}};
  if (!texture.empty()) m["texture"] = texture;
  return m;
}

// `index` is the piece's place in the whole plan, not in its group, because PieceId must match the
// ids TrafficMapJson makes from road.piece.
Json PieceJson(const Piece& p, size_t index) {
  Json o = {{"name", p.name}, {"position", V(p.position)}, {"scale", V(p.scale)}};
  if (p.rotation != Vec3(0)) o["rotation"] = V(p.rotation);
  if (p.layer != "Default") o["layer"] = p.layer;
  if (!p.tag.empty()) o["tag"] = p.tag;
  // Just the drivable road pieces get an id; the fifth piece of the plan, index 4, becomes P4.
  if (p.group == Group::Roads && p.drivable) o["id"] = PieceId(index);
  Json comps = Json::array();
  Json filter = {{"type", "MeshFilter"}, {"mesh", p.mesh}};
  if (p.drivable) filter["navigationDrivable"] = true;
  comps.push_back(filter);
  comps.push_back(
      {{"type", "MeshRenderer"}, {"materials", Json::array({Material(p.material, p.color, p.texture)})}});
  switch (p.collision) {
    case Collision::None:
      break;
    case Collision::Box:
      comps.push_back({{"type", "BoxCollider"}, {"size", V(p.colliderSize)}});
      break;
    case Collision::Trigger:
      comps.push_back({{"type", "BoxCollider"}, {"size", V(p.colliderSize)}, {"isTrigger", true}});
      break;
    case Collision::Mesh:
      comps.push_back({{"type", "MeshCollider"}});
      break;
  }
  o["components"] = std::move(comps);
  return o;
}

// Euler angles in place of the quaternions' four numbers, rounded like the other angles; the
// builder makes the same conversion for CachedDir.
Json Quats(const std::array<engine::Quat, 6>& q) {
  Json out = Json::array();
  for (const auto& r : q) out.push_back(V(engine::Quaternion::EulerAngles(r)));
  return out;
}

// One lane becomes a start object with its handler, an End child and a child per control. For road
// 2, lane 0 the ids are L2_0, L2_0e and, for the first control, L2_0b0.
Json LaneJson(const LaneGraph& g, size_t r, size_t l, const std::vector<std::string>& missing) {
  const GraphLane& lane = g.roads[r].lanes[l];
  const std::string id = LaneId(r, l);
  // The start object sits at p0 and its children move with it, so their points are written as
  // offsets from it.
  const Vec3 p0 = lane.curve.points[0];
  Json children =
      Json::array({{{"name", "End"}, {"id", id + "e"}, {"position", V(lane.curve.points[3] - p0)}}});
  Json controls = Json::array();
  for (int c = 0; c < lane.curve.controls; ++c) {
    const std::string cid = id + "b" + std::to_string(c);
    children.push_back({{"name", "Bezier " + std::to_string(c)},
                        {"id", cid},
                        {"position", V(lane.curve.points[size_t(c) + 1] - p0)}});
    controls.push_back({{"ref", cid}});
  }
  Json joints = Json::array();
  for (const LaneJoint& j : lane.joints) joints.push_back({{"ref", LaneId(size_t(j.road), size_t(j.lane))}});
  Json handler = {{"type", "LaneBezierHandler"},
                  {"EndPoint", {{"ref", id + "e"}}},
                  {"IsStartPoint", true},
                  {"BezierPoints", controls},
                  {"JointLanes", joints},
                  {"IsIntersection", lane.intersection},
                  {"WaitForClearIntersection", lane.waitForClear},
                  {"DontWaitForThisLane", lane.dontWait},
                  {"CachedDir", Quats(lane.cachedDir)}};
  // Erasing a key that is not there does nothing, so the list may name fields this handler never
  // had.
  for (const std::string& f : missing) handler.erase(f);
  return {{"name", "Lane " + std::to_string(r) + "." + std::to_string(l)},
          {"id", id},
          {"position", V(p0)},
          {"components", Json::array({handler})},
          {"children", children}};
}

Json Opaque(const double (&rgb)[3]) { return Json::array({rgb[0], rgb[1], rgb[2], 1}); }

Json Atmosphere(const CityPlan& plan) {
  const AtmosphereLook look = AtmosphereOf(plan);
  return {{"name", "Atmosphere"},
          {"components", Json::array({{{"type", "RenderSettingsSource"},
                                       {"ambientLight", Opaque(look.ambient)},
                                       {"fog", true},
                                       {"fogColor", Opaque(kFogColor)},
                                       {"fogStartDistance", look.fogStart},
                                       {"fogEndDistance", look.fogEnd}}})}};
}

}  // namespace

// Returns the props and appends a ref for each to `refs` in the same order, so the caller can fill
// the manager's list without a second walk. The ids are made of names, not indexes.
static Json PropObjects(const CityPlan& plan, const SceneOptions& options, Json& refs) {
  Json props = Json::array();
  for (const Prop& p : plan.props) {
    const std::string id = "prop_" + p.name;
    Json comps = Json::array(
        {{{"type", "MeshFilter"}, {"mesh", p.mesh}},
         {{"type", "MeshRenderer"}, {"materials", Json::array({Material(p.material, p.color, "")})}},
         {{"type", "BoxCollider"}, {"size", V(p.colliderSize)}},
         {{"type", "Rigidbody"}, {"mass", R(p.mass)}}});
    if (options.propFreezing) comps.push_back({{"type", "UnfreezeOnCollision"}});
    props.push_back({{"name", p.name},
                     {"id", id},
                     {"layer", "Props"},
                     {"position", V(p.position)},
                     {"rotation", V({0, p.yaw, 0})},
                     {"scale", V(p.scale)},
                     {"components", comps}});
    refs.push_back({{"ref", id}});
  }
  return props;
}

Json PropsJson(const CityPlan& plan, const SceneOptions& options) {
  // A null Json turns into an array at the first push_back; the refs are thrown away here, as no
  // manager is written.
  Json refs;
  return {{"objects", PropObjects(plan, options, refs)}};
}

Json CitySceneJson(const CityPlan& plan, const SceneOptions& options) {
  Json objects = Json::array();
  // Props first: the city's prop manager is looked up on its first child.
  if (options.city && options.propsRoot) {
    Json refs = Json::array();
    Json props = PropObjects(plan, options, refs);
    Json root = {{"name", kPropsRoot}, {"children", std::move(props)}};
    // Without a manager the Props object has no components key at all. With one but no freezing,
    // the list is an empty array and not absent.
    if (options.propManager)
      root["components"] =
          Json::array({{{"type", "UnfreezeManager"},
                        {"UnfreezeRigidbodies", options.propFreezing ? refs : Json::array()}}});
    objects.push_back(root);
  }
  for (Group g : kGroupOrder) {
    if (!options.city) break;
    Json children = Json::array();
    for (size_t i = 0; i < plan.pieces.size(); ++i)
      if (plan.pieces[i].group == g) children.push_back(PieceJson(plan.pieces[i], i));
    // A group without pieces is left out, unlike the lanes root, which is written even with no
    // roads.
    if (!children.empty()) objects.push_back({{"name", GroupName(g)}, {"children", children}});
  }
  if (options.lanes) {
    Json roads = Json::array();
    for (size_t r = 0; r < plan.lanes.roads.size(); ++r) {
      Json lanes = Json::array();
      for (size_t l = 0; l < plan.lanes.roads[r].lanes.size(); ++l)
        lanes.push_back(LaneJson(plan.lanes, r, l, options.missingLaneFields));
      roads.push_back({{"name", "Road " + std::to_string(r)}, {"children", lanes}});
    }
    objects.push_back({{"name", kLanesRoot}, {"children", roads}});
  }
  if (!options.city) return {{"objects", objects}};
  objects.push_back({{"name", kSpawnMarker},
                     {"position", V(plan.spawn.position)},
                     {"rotation", V({0, plan.spawn.yaw, 0})}});
  for (size_t i = 0; i < plan.respawns.size(); ++i)
    objects.push_back({{"name", "Respawn Point " + std::to_string(i)},
                       {"position", V(plan.respawns[i].position)},
                       {"rotation", V({0, plan.respawns[i].yaw, 0})}});
  if (options.atmosphere) objects.push_back(Atmosphere(plan));
  return {{"objects", objects}};
}

Json TrafficMapJson(const CityPlan& plan) {
  Json roads = Json::array();
  for (size_t r = 0; r < plan.lanes.roads.size(); ++r) {
    const GraphRoad& road = plan.lanes.roads[r];
    Json lanes = Json::array();
    for (size_t l = 0; l < road.lanes.size(); ++l) {
      const GraphLane& lane = road.lanes[l];
      Json joints = Json::array();
      // Joints are plain index pairs here, not refs, so RoadID 3 with LaneID 0 means the entry at
      // those places in RoadData and Lanes.
      for (const LaneJoint& j : lane.joints) joints.push_back({{"RoadID", j.road}, {"LaneID", j.lane}});
      // StartLane and Bezier both name the lane's start object, because that one object carries
      // the handler with the curve; EndLane adds the e that LaneJson gives the end child.
      lanes.push_back({{"StartLane", {{"ref", LaneId(r, l)}}},
                       {"EndLane", {{"ref", LaneId(r, l) + "e"}}},
                       {"Bezier", {{"ref", LaneId(r, l)}}},
                       {"JointLaneCount", lane.joints.size()},
                       {"RoadID", r},
                       {"WaitForClearIntersection", lane.waitForClear},
                       {"DontWaitForThisLane", lane.dontWait},
                       {"JointLanes", joints}});
    }
    Json rec = {{"LaneCount", road.lanes.size()},
                {"IntersectionID", road.intersectionId},
                {"RoadClosed", false},
                {"Lanes", lanes}};
    // A negative piece means there is no piece to name; the cast to size_t would turn -1 into a
    // huge index, so RoadObj is left out.
    if (road.piece >= 0) rec["RoadObj"] = {{"ref", PieceId(size_t(road.piece))}};
    roads.push_back(rec);
  }
  return {{"RoadCount", roads.size()}, {"RoadData", roads}};
}

}  // namespace game::city
