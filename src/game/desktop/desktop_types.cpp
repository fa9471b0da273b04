/*
 * Registers the desktop components by calling StaticType on each of them.
 */
#include "game/desktop/desktop_types.h"

#include "game/desktop/photo_mode.h"
#include "game/desktop/record_keeper.h"

namespace game {

void RegisterDesktopTypes() {
  RecordKeeper::StaticType();
  desktop::PhotoMode::StaticType();
}

}  // namespace game
