#pragma once

namespace game {
// The scene utilities (unfreezing props, render distances, quality), for scene files and the console.
void RegisterSceneTypes();
}  // namespace game
