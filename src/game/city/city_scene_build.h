// Building a city plan's objects straight into the scene: the same tree that loading
// CitySceneJson (or PropsJson) would give, without writing and reading it as JSON first. The
// component types come from the registry, so types of other subsystems are set up through their
// registered fields, as the loader would.
#pragma once

#include <string>

#include "game/city/city_plan.h"
#include "game/city/city_scene.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game::city {

// The objects of CitySceneJson(plan, options) under `parent` (nullptr: the scene root), woken as a
// loaded file's are. False with `error` ("name: object: problem"), and nothing left behind.
bool BuildCityObjects(engine::Engine& engine, const std::string& name, const CityPlan& plan,
                      const SceneOptions& options, engine::GameObject* parent, std::string& error);
// The objects of PropsJson(plan, options) under `props`.
bool BuildPropObjects(engine::Engine& engine, const std::string& name, const CityPlan& plan,
                      const SceneOptions& options, engine::GameObject& props, std::string& error);

}  // namespace game::city
