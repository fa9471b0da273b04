#pragma once

namespace game {
// The start scene's and the menu's components, for scene files and the console.
void RegisterFrontendTypes();
}  // namespace game
