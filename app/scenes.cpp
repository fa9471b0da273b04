/*
 * Fills the engine's scene table, tying each build index to a name and a JSON file.
 */
#include "scenes.h"

#include "engine/core/engine.h"

namespace app {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene({0, "start", "scenes/start.json", {}});
  engine.RegisterScene({1, "menu", "scenes/menu.json", {}});
  engine.RegisterScene({2, "ride", "scenes/ride.json", {}});
}

}  // namespace app
