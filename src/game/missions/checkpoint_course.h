// checkPoint_course: one point of a checkpoint course. The rider passing through it counts it,
// shows the next point and switches this one off; the tenth completes the mission.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

class Handle_checkPoint;

class checkPoint_course : public engine::Component {
  LS_COMPONENT(checkPoint_course)
 public:
  static inline int checkPointCrossed = 0;  // points passed on the current course
  engine::Ref<Handle_checkPoint> hc;

  void win();

  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<checkPoint_course>& b);
};

}  // namespace game
