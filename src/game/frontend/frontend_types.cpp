/*
 * Asks each front-end component for its static type, which is all the work this function does to
 * register them.
 */
#include "game/frontend/frontend_types.h"

#include "game/frontend/main_menu.h"
#include "game/frontend/menu_focus.h"
#include "game/frontend/start_scene.h"
#include "game/frontend/turn_table.h"

namespace game {

void RegisterFrontendTypes() {
  StartScene::StaticType();
  MainMenu::StaticType();
  MenuFocus::StaticType();
  TurnTable::StaticType();
}

}  // namespace game
