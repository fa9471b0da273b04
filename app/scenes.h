// The game's scenes by build index: 0 start, 1 menu and garage, 2 ride.
#pragma once

namespace engine {
class Engine;
}

namespace app {
void RegisterScenes(engine::Engine& engine);
}
