// Writing a city plan in the scene-file format, as the children of the object that holds the
// city. Includes nlohmann-json: only the generator's own files include it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/city/city_plan.h"

namespace game::city {

// What the scene can take: component types written by other subsystems are left out when
// they are not registered.
struct SceneOptions {
  bool propsRoot = true;     // a "Props" first child holding the props (else see PropsJson)
  bool city = true;          // everything but the lanes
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

// { "objects": [ ... ] }.
nlohmann::json CitySceneJson(const CityPlan& plan, const SceneOptions& options);
// The props alone, for a "Props" object the scene already gives the city.
nlohmann::json PropsJson(const CityPlan& plan, const SceneOptions& options);
// The fields the lane start objects' LaneBezierHandler is given.
const std::vector<std::string>& LaneFields();
// The city's traffic map (roads, lanes, joints) naming objects by the ids CitySceneJson gives
// them, for inspection beside an exported city.
nlohmann::json TrafficMapJson(const CityPlan& plan);
// Id of the scene object of lane `lane` of road `road`, and of a piece.
std::string LaneId(size_t road, size_t lane);
std::string PieceId(size_t piece);

}  // namespace game::city
