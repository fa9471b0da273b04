/*
 * Passes a main-banner reset to the live Vexil_Manager, if there is one.
 */
#include "game/crosspromo/vexil_service.h"

#include "game/crosspromo/vexil_manager.h"

namespace game {

void VexilCrossPromo::ResetMainBanners() {
  if (auto* v = Vexil_Manager::Instance.get()) v->ResetMainBanners();
}

}  // namespace game
