/*
 * Hides two groups of scene objects during a chase and shows them again on request. Only OffObjs
 * looks at the stored mission number; OnObjs shows both groups regardless, so they come back even
 * when that number has changed since they were hidden.
 */
#include "game/missions/off_objects.h"

#include "engine/store/prefs.h"
#include "game/common/show.h"
#include "game/progress/keys.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(OffObjects)

void OffObjects::Describe(TypeBuilder<OffObjects>& b) {
  b.field("pickUps", &OffObjects::pickUps)
      .field("stuntsObj", &OffObjects::stuntsObj)
      .property("instance", [](const OffObjects&) { return OffObjects::instance; })
      .op("OffObjs", &OffObjects::OffObjs)
      .op("OnObjs", &OffObjects::OnObjs);
}

void OffObjects::Awake() { instance = this; }

void OffObjects::OffObjs() {
  if (!IsChase(Prefs::GetInt(Keys::mNo, Keys::mNoDefault))) return;
  Show(pickUps, false);
  Show(stuntsObj, false);
}

void OffObjects::OnObjs() {
  Show(pickUps, true);
  Show(stuntsObj, true);
}

}  // namespace game
