// What a desktop game adds around the ride: recording and replay, the photo key, pausing when
// the window loses the focus. One place adds them to an engine in the right order.
#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/core/engine.h"
#include "game/desktop/ride_recorder.h"

namespace engine {
class RenderSystem;
}

namespace game::desktop {

// Before the input and UI systems. Rides are saved under <dataFolder>/replays.
RideRecorder* AddRideRecorder(engine::Engine& engine, const std::filesystem::path& dataFolder, uint64_t seed);
RideReplay* AddRideReplay(engine::Engine& engine, RideFile ride);
// After the input system: the focus pause and the photo key (render may be null: no photos);
// record runs' ghosts are kept in <dataFolder>/replays.
void AddDesktopSystems(engine::Engine& engine, engine::RenderSystem* render,
                       const std::filesystem::path& dataFolder);

}  // namespace game::desktop
