// AppTrackingTransparencyExample: the tracking-permission request of other
// platforms. This platform has no such permission, so it does nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class AppTrackingTransparencyExample : public engine::Component {
  LS_COMPONENT(AppTrackingTransparencyExample)
 public:
  void Awake() override {}
  void Start() override {}
  static void Describe(engine::TypeBuilder<AppTrackingTransparencyExample>&) {}
};

}  // namespace game
