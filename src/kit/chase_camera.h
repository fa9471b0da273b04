// ChaseCamera: follows `target` smoothly from behind and above, looking ahead of it. The camera
// swings round the target (heading, distance and height each ease on their own), so it never
// cuts through the rider when the bike spins. A sphere of `probeRadius` (wide enough for the
// near plane) is cast from the target to the wanted place: the camera comes in at once to where
// it meets a collider on `obstacleLayers` and eases back out when the way clears. It keeps at
// least `minDistance` from the target: where a wall leaves less room behind, it rises over the
// rider instead, and where even that is blocked the target's renderers are hidden until there is
// room again. Switching the component off stops the following (the camera stays where it is).
// NextView cycles through the views (near chase, far chase, high, first person).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/render/renderer.h"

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
  float probeRadius = 0.5f;  // covers the near plane's corners
  float minDistance = 1.8f;  // from the point looked round (the rider's middle): clear of the rider

  void SetTarget(engine::GameObject* t);
  void NextView();
  // Moves to the current view's place at once (after a target change or a teleport).
  void Snap();

  // The target's renderers are switched off because the camera is too close to it.
  bool targetHidden() const { return hiding_; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Describe(engine::TypeBuilder<ChaseCamera>& b);

 private:
  engine::Vec3 Heading();
  engine::LayerMask Obstacles() const;
  engine::Vec3 ClearOrigin(engine::Vec3 pivot, engine::Vec3 fwd) const;
  // How far a probe sphere gets from `from` along the unit `dir`, up to `length`.
  float Free(engine::Vec3 from, engine::Vec3 dir, float length) const;
  void HideTarget(bool hide);
  bool snap_ = true;
  engine::Vec3 heading_{0, 0, 1};  // the target's last flat forward
  engine::Vec3 chase_{0};          // where the camera would be with no walls about
  float boom_ = 0;                 // how far out the walls let the camera, eased outwards
  float boomWas_ = 0;              // how far out it wanted to be last frame
  float lift_ = 0;                 // degrees raised over the view's own angle to keep clear of walls
  bool hiding_ = false;
  std::vector<engine::Ref<engine::Renderer>> hidden_;
};

}  // namespace kit
