#include "game/desktop/desktop_types.h"

#include "game/desktop/photo_mode.h"

namespace game {

void RegisterDesktopTypes() { desktop::PhotoMode::StaticType(); }

}  // namespace game
