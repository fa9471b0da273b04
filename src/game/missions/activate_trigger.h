// ActivateTrigger: a point of a delivery run. The drop-off stays hidden until the pick-up is
// reached (it is a child of the mission template), so the run can only be done in order.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

class ActivateTrigger : public engine::Component {
  LS_COMPONENT(ActivateTrigger)
 public:
  int MissionNo = 0;  // for the scene author's eyes only
  bool MissionAssign = false;
  bool EndPoint = false;
  bool PickPoint = false;
  bool StartPoint = false;  // for the scene author's eyes only
  engine::Ref<engine::GameObject> particleEfect;

  void win();

  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<ActivateTrigger>& b);
};

}  // namespace game
