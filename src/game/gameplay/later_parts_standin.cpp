// Small stand-ins for operations that fuel, missions, pause and rewards own, so the ride runs
// and the Back key has somewhere to go before those land. Each is replaced by its own file.
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/show.h"

namespace game {

using namespace engine;

void GameManager::Timer_Start() {}  // the fuel tick

void GameManager::UpdateFuelRefill() {}

void GameManager::RandomMission() { Log::Info("RandomMission: no missions in this build"); }

}  // namespace game
