/*
 * Adds the desktop systems to an engine and places their files under the data folder.
 */
#include "game/desktop/desktop_systems.h"

#include "game/desktop/focus_pause.h"
#include "game/desktop/photo_key.h"
#include "game/options/options_system.h"
#include "game/records/ghost_file.h"

namespace game::desktop {

RideRecorder* AddRideRecorder(engine::Engine& engine, const std::filesystem::path& dataFolder,
                              uint64_t seed) {
  // Uses the same "replays" folder as SetGhostFolder below; change both together.
  return engine.AddSystem<RideRecorder>(engine, dataFolder / "replays", seed);
}

RideReplay* AddRideReplay(engine::Engine& engine, RideFile ride) {
  return engine.AddSystem<RideReplay>(engine, std::move(ride));
}

void AddDesktopSystems(engine::Engine& engine, engine::RenderSystem* render,
                       const std::filesystem::path& dataFolder) {
  engine.AddSystem<options::OptionsSystem>(engine);
  engine.AddSystem<FocusPause>(engine);
  // PhotoMode::SavePhoto finds this system through GetSystem and saves nothing when it has not
  // been added.
  engine.AddSystem<PhotoKey>(engine, render, dataFolder);
  records::SetGhostFolder(dataFolder / "replays");  // beside the rides they came from
}

}  // namespace game::desktop
