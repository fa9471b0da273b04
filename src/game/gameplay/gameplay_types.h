// Registers the ride's component types (the gameplay controller, its helpers and the scene
// utilities) by name, so scene files and the console reach them.
#pragma once

namespace game {
void RegisterGameplayTypes();
}
