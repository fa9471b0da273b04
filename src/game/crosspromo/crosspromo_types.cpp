/*
 * Calls StaticType() on each cross-promotion component so that its type gets registered.
 */
#include "game/crosspromo/crosspromo_types.h"

#include "game/crosspromo/jar_loader.h"
#include "game/crosspromo/vexil_handler.h"
#include "game/crosspromo/vexil_manager.h"

namespace game {

void RegisterCrossPromoTypes() {
  Vexil_Manager::StaticType();
  Vexil_Handler::StaticType();
  JarLoader::StaticType();
}

}  // namespace game
