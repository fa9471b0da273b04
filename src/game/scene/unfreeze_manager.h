// UnfreezeManager: the loose props of one city, on the parent of those props. The ride shows
// them all when it switches the city on.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "game/scene/unfreeze_on_collision.h"

namespace game {

class UnfreezeManager : public engine::Component {
  LS_COMPONENT(UnfreezeManager)
 public:
  static inline engine::Ref<UnfreezeManager> Instance;  // the most recently created
  std::vector<engine::Ref<UnfreezeOnCollision>> UnfreezeRigidbodies;

  void ShowAllPhysicalObjects();
  void HideAllPhysicalObjects();
  // Every prop below this object that is active now (a tool for the scene author).
  void PopulateList();

  void Awake() override { Instance = this; }
  static void Describe(engine::TypeBuilder<UnfreezeManager>& b);
};

}  // namespace game
