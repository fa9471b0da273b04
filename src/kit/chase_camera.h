// ChaseCamera: follows `target` smoothly from behind and above, looking ahead of it, and never
// through walls: a sphere cast from the target to the wanted place stops the camera short of any
// collider on `obstacleLayers`. Switching the component off stops the following (the camera stays
// where it is). NextView cycles through the views (near chase, far chase, high, first person).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace kit {

struct ChaseView {
  float distance = 6;  // behind the target, metres
  float height = 2.2f;
  float lookHeight = 1;  // the point looked at, above the target
  float smoothing = 6;   // per second; higher follows more tightly
  static void Describe(engine::RecordBuilder<ChaseView>& b) {
    b.field("distance", &ChaseView::distance)
        .field("height", &ChaseView::height)
        .field("lookHeight", &ChaseView::lookHeight)
        .field("smoothing", &ChaseView::smoothing);
  }
};

class ChaseCamera : public engine::Component {
  LS_COMPONENT(ChaseCamera)
 public:
  engine::Ref<engine::GameObject> target;
  std::vector<ChaseView> views{{6, 2.2f, 1, 6}, {10, 3.5f, 1, 4}, {16, 12, 0, 3}, {-0.3f, 1.6f, 1.5f, 30}};
  int view = 0;
  std::vector<std::string> obstacleLayers{"Buildings", "Default"};
  float probeRadius = 0.3f;

  void SetTarget(engine::GameObject* t);
  void NextView();
  // Moves to the current view's place at once (after a target change or a teleport).
  void Snap();

  void OnEnable() override;
  void LateUpdate() override;
  static void Describe(engine::TypeBuilder<ChaseCamera>& b);

 private:
  engine::Vec3 Wanted(engine::Vec3& lookAt) const;
  engine::Vec3 Unblocked(engine::Vec3 from, engine::Vec3 to) const;
  bool snap_ = true;
};

}  // namespace kit
