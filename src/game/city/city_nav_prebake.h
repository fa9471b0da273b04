// Baking a city's navigation on a worker thread before the ride needs it: the menu starts it for
// the city the player looks at or picks (a city switched on without one starts its own), the bake
// runs while the menu, the ride's loading and its first moments go on, and the ride waits only for
// what is left of it, at its first query. The mesh comes from the city's plan
// as it stands at the origin (where the ride places every city), and goes into the same cache
// file the ride reads, written the same way. Lives in the engine's systems, so it crosses the
// scene change; picking another city, or the engine's end (quitting), stops it without writing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh.h"

namespace game::city {

class CityNavPrebake : public engine::System {
 public:
  // The engine's prebake (added on first use).
  static CityNavPrebake& Get(engine::Engine& engine);
  explicit CityNavPrebake(engine::Engine& engine);
  ~CityNavPrebake() override;

  // Starts on `description` ("cities/mega.json") with the engine's navigation settings, unless
  // that city is already under way or done; a bake of another city is stopped first. A
  // description that cannot be read starts nothing (the ride reports it).
  void Start(const std::string& description);
  // The same for city number `n` of the game (0 low-poly town ... 3 hill town); others start nothing.
  void StartCity(int n);
  // Stops the bake under way, if any, and forgets it.
  void Cancel();
  // The mesh of `description` baked (or read from the cache) for `key`, once the worker is done
  // with it: waits for the rest. nullopt when no such bake was started or it failed; a bake of
  // anything else is stopped then.
  std::optional<engine::NavMesh> Take(const std::string& description, const std::string& key);
  // The description under way or done and not yet taken ("" for none).
  const std::string& pending() const;

 private:
  struct Job;
  engine::Engine& engine_;
  std::unique_ptr<Job> job_;
};

}  // namespace game::city
