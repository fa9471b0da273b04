// Registers the mission objects' component types by name, for scene files, templates and the
// console.
#pragma once

namespace game {
void RegisterMissionTypes();
}
