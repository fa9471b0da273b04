// A city's navigation mesh, baked once from its drivable surfaces and kept as Detour tiles in
// the data folder's cache, keyed by the description's text and the generator's version. A
// damaged or stale file is baked again (with a log line) and replaced.
#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh.h"
#include "game/city/city_plan.h"

namespace game::city {

// The key a cache file must carry to be used.
std::string NavCacheKey(const std::string& descriptionText, const engine::NavBakeSettings& settings);
// Cache file of a description ("cities/mega.json" -> DATA/cache/nav/mega.navtiles).
std::filesystem::path NavCacheFile(const std::filesystem::path& dataFolder, const std::string& description);
// Bakes the navigationDrivable meshes under `root` (active ones), or loads them from `cacheFile`
// when it holds `key`; an empty cacheFile bakes without a cache. The mesh is unbaked on failure.
engine::NavMesh CityNavMesh(const engine::GameObject& root, const std::filesystem::path& cacheFile,
                            const std::string& key, const engine::NavBakeSettings& settings);
// The same with the surfaces from `drivable`, asked for only when the cache does not serve. A bake
// stopped through `stop` writes no cache file.
engine::NavMesh CityNavMesh(const std::function<std::vector<engine::NavTriangles>()>& drivable,
                            const std::filesystem::path& cacheFile, const std::string& key,
                            const engine::NavBakeSettings& settings, std::stop_token stop = {});
// The drivable pieces of a plan in world space, as the city's objects hold them when the city
// stands at the origin (what CityNavMesh reads from those objects, without building them).
std::vector<engine::NavTriangles> PlanDrivable(const CityPlan& plan);

}  // namespace game::city
