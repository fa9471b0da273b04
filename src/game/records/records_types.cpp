/*
 * Registers the ghost rider and the records screen through their StaticType calls.
 */
#include "game/records/records_types.h"

#include "game/records/ghost_rider.h"
#include "game/records/records_screen.h"

namespace game {

void RegisterRecordsTypes() {
  GhostRider::StaticType();
  RecordsScreen::StaticType();
}

}  // namespace game
