/*
 * Writes one of the numbered cities to a file as scene JSON with a traffic map. ExportCity turns
 * the number into a description path, loads it, generates the plan and converts that; a failed
 * load or plan ends the export before the file is written.
 */
#include "game/city/city_export.h"

#include "engine/core/registry.h"
#include "engine/host/files.h"
#include "game/city/city_plan.h"
#include "game/city/city_scene_json.h"

namespace game::city {

std::string CityDescriptionPath(int n) {
  static const char* kPaths[kCityCount] = {"cities/lowpoly.json", "cities/mega.json", "cities/harbour.json",
                                           "cities/hill.json"};
  // The empty string marks a number out of range, and ExportCity tests for it before loading.
  return n >= 0 && n < kCityCount ? kPaths[n] : "";
}

bool ExportCity(const std::filesystem::path& contentRoot, int n, const std::filesystem::path& file,
                std::string& error) {
  const std::string path = CityDescriptionPath(n);
  if (path.empty()) {
    error = "--export-city: no city " + std::to_string(n) + " (0 to " + std::to_string(kCityCount - 1) + ")";
    return false;
  }
  auto desc = LoadCityDescription(contentRoot.string(), path, error);
  if (!desc) return false;
  auto plan = GenerateCityPlan(*desc, 4, error);
  if (!plan) return false;
  SceneOptions options;
  // Each option is switched on only if its component type is registered in the running program.
  options.lanes = engine::Registry::Find("LaneBezierHandler") != nullptr;
  options.propFreezing = engine::Registry::Find("UnfreezeOnCollision") != nullptr;
  options.propManager = engine::Registry::Find("UnfreezeManager") != nullptr;
  nlohmann::json doc = CitySceneJson(*plan, options);
  // The plan's objects become children of one root named after the city, so the "objects" list
  // holds a single entry.
  nlohmann::json root = {{"name", plan->name}, {"children", std::move(doc["objects"])}};
  nlohmann::json out = {{"objects", nlohmann::json::array({std::move(root)})},
                        {"trafficMap", TrafficMapJson(*plan)}};
  if (!engine::Files::WriteAtomic(file, out.dump(1), &error)) {
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}

}  // namespace game::city
