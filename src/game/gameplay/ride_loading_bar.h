// RideLoadingBar: the bar of the ride's loading screen. It shows how far the ride has come up
// (GameManager::RideLoadProgress) and never moves back.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Image;
}

namespace game {

class RideLoadingBar : public engine::Component {
  LS_COMPONENT(RideLoadingBar)
 public:
  engine::Ref<engine::Image> fill;

  void OnEnable() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<RideLoadingBar>& b);
};

}  // namespace game
