/*
 * Shows or hides a group of loose props through one list of references. Each prop hides itself in
 * its own Awake, so one that is missing from the list is not shown by ShowAllPhysicalObjects.
 */
#include "game/scene/unfreeze_manager.h"

#include "engine/core/game_object.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(UnfreezeManager)

void UnfreezeManager::Describe(TypeBuilder<UnfreezeManager>& b) {
  b.instance(&UnfreezeManager::Instance)
      .property("Instance", [](const UnfreezeManager&) { return UnfreezeManager::Instance; })
      .field("UnfreezeRigidbodies", &UnfreezeManager::UnfreezeRigidbodies)
      .op("ShowAllPhysicalObjects", &UnfreezeManager::ShowAllPhysicalObjects)
      .op("HideAllPhysicalObjects", &UnfreezeManager::HideAllPhysicalObjects)
      .op("PopulateList", &UnfreezeManager::PopulateList);
}

void UnfreezeManager::ShowAllPhysicalObjects() {
  for (auto& p : UnfreezeRigidbodies)
    if (p) p->Show();
}

// Only the renderers are switched off; bodies and colliders are not touched by Hide itself.
void UnfreezeManager::HideAllPhysicalObjects() {
  for (auto& p : UnfreezeRigidbodies)
    if (p) p->Hide();
}

void UnfreezeManager::PopulateList() {
  // Clearing first keeps a second call from listing the same prop twice.
  UnfreezeRigidbodies.clear();
  for (auto* p : gameObject()->GetComponentsInChildren<UnfreezeOnCollision>(false))
    UnfreezeRigidbodies.push_back(p);
}

}  // namespace game
