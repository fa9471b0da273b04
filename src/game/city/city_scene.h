// The objects a city plan becomes, as scene objects under the object that holds the city: the
// options both ways of making them take (city_scene_json.h writes them in the scene format,
// city_scene_build.h builds them straight into the scene), the names and ids they share, and the
// rounding of their numbers, so that both give the same tree.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/city/city_plan.h"

namespace game::city {

// What the scene can take: component types written by other subsystems are left out when
// they are not registered.
struct SceneOptions {
  bool propsRoot =
      true;          // a "Props" first child holding the props (else the props alone go into the scene's own)
  bool city = true;  // everything but the lanes
  bool lanes = true;         // lane start objects with their LaneBezierHandler
  bool propFreezing = true;  // UnfreezeOnCollision on each prop
  bool propManager = true;   // UnfreezeManager on the props' parent
  bool atmosphere = true;    // the city's fog
  // Fields of LaneBezierHandler the registered type does not have; they are left out.
  std::vector<std::string> missingLaneFields;
};

// Names of the first-level objects, in order; "Props" is always first.
inline constexpr const char* kPropsRoot = "Props";
inline constexpr const char* kLanesRoot = "Traffic Lanes";
inline constexpr const char* kSpawnMarker = "Spawn Point";

// The fields the lane start objects' LaneBezierHandler is given.
const std::vector<std::string>& LaneFields();
// Id of the scene object of lane `lane` of road `road`, and of a piece.
std::string LaneId(size_t road, size_t lane);
std::string PieceId(size_t piece);
const char* GroupName(Group g);
// Groups in the order their objects are written.
inline constexpr Group kGroupOrder[] = {Group::Ground, Group::Roads,     Group::Blocks, Group::Buildings,
                                        Group::Water,  Group::Furniture, Group::Ramps};

// Four decimals: millimetres are plenty, and the files stay readable.
inline double SceneNumber(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
// A position, angle or scale as a scene object built from the plan holds it.
inline engine::Vec3 SceneVector(engine::Vec3 v) {
  return {float(SceneNumber(v.x)), float(SceneNumber(v.y)), float(SceneNumber(v.z))};
}

// The city's fog and light, by its size; the colours are opaque.
struct AtmosphereLook {
  double ambient[3];
  int fogStart, fogEnd;
};
AtmosphereLook AtmosphereOf(const CityPlan& plan);
inline constexpr double kFogColor[3] = {0.55, 0.75, 0.95};

}  // namespace game::city
