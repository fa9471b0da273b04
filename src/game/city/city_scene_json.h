// Writing a city plan in the scene-file format, as the children of the object that holds the
// city (what --export-city writes; city_scene_build.h builds the same objects without the text).
// Includes nlohmann-json: only the generator's own files include it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/city/city_plan.h"
#include "game/city/city_scene.h"

namespace game::city {

// { "objects": [ ... ] }.
nlohmann::json CitySceneJson(const CityPlan& plan, const SceneOptions& options);
// The props alone, for a "Props" object the scene already gives the city.
nlohmann::json PropsJson(const CityPlan& plan, const SceneOptions& options);
// The city's traffic map (roads, lanes, joints) naming objects by the ids CitySceneJson gives
// them, for inspection beside an exported city.
nlohmann::json TrafficMapJson(const CityPlan& plan);

}  // namespace game::city
