/*
 * Asks each of the five ride components for its StaticType, which registers it by name before
 * scenes or the console look it up.
 */
#include "game/gameplay/gameplay_types.h"

#include "game/gameplay/bike_gui.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/on_screen_controls.h"
#include "game/gameplay/ride_keys.h"
#include "game/gameplay/ride_loading_bar.h"

namespace game {

void RegisterGameplayTypes() {
  GameManager::StaticType();
  BikeGUI::StaticType();
  RideKeys::StaticType();
  RideLoadingBar::StaticType();
  OnScreenControls::StaticType();
}

}  // namespace game
