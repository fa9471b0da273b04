#include "game/desktop/desktop_types.h"

#include "game/desktop/record_keeper.h"

namespace game {

void RegisterDesktopTypes() { RecordKeeper::StaticType(); }

}  // namespace game
