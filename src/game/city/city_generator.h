// CityGenerator: builds a city from its description (content/cities/*.json) under its own
// object the first time that object is switched on, moves the scene's spawn and respawn
// points onto the city's streets, hands the city's lanes to the traffic manager as map
// `mapIndex`, and on every activation makes the city's navigation mesh the scene's (from the
// cache in the data folder when it is current, else baked on a worker; the first query waits).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game::city {
struct CityPlan;
struct SceneOptions;
}  // namespace game::city

namespace game {

class CityGenerator : public engine::Component {
  LS_COMPONENT(CityGenerator)
 public:
  std::string description;  // content path, e.g. "cities/mega.json"
  engine::Ref<engine::GameObject> spawnPoint;
  std::vector<engine::Ref<engine::GameObject>> respawnPoints;  // extra ones are switched off
  int mapIndex = -1;                                           // traffic map of this city; -1: none
  // For a city built from a template, which cannot reference scene objects: the points by name.
  std::string spawnPointName;
  std::vector<std::string> respawnPointNames;

  CityGenerator();
  ~CityGenerator() override;

  void Awake() override;
  void OnEnable() override;

  bool generated() const { return plan_ != nullptr; }
  // The plan it was built from, without its pieces (they are the city's objects now).
  const city::CityPlan* plan() const { return plan_.get(); }

  static void Describe(engine::TypeBuilder<CityGenerator>& b);

 private:
  bool Generate();
  bool AddProps(engine::GameObject& props, const city::CityPlan& plan, const city::SceneOptions& options);
  void PlacePoints();
  void HandOverTrafficMap();
  void UseNavigation();

  std::unique_ptr<city::CityPlan> plan_;
  std::string descriptionText_;
  bool lanesPlaced_ = false;
};

// Registers the city types (CityGenerator).
void RegisterCityTypes();

}  // namespace game
