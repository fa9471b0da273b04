// Registers the ride's component types (the gameplay controller and its helpers) by name, so scene
// files and the console reach them.
#pragma once

namespace game {
void RegisterGameplayTypes();
}
