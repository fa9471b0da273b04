// The ride's one loading bar runs across the scene change. The menu's loading screen fills its
// first part while the ride's scene is built; the ride opens behind the same screen (the
// template ui/loading_screen.json) and fills the rest as the city, its navigation and the bike
// come up and settle.
#pragma once

#include <algorithm>

namespace game::ride_loading {

// Where the bar stands once the ride's scene is built.
inline constexpr float kSceneBuilt = 0.4f;

// The menu's part of the bar for the scene load's own progress (0..1).
inline float MenuBar(float sceneProgress) { return kSceneBuilt * std::clamp(sceneProgress, 0.f, 1.f); }

}  // namespace game::ride_loading
