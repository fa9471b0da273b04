// RideLoadingBar: the bar of the ride's loading screens (the ride's opening and the in-game city
// switch). It shows how far the ride has come up (GameManager::RideLoadProgress) and never moves
// back while its screen is up.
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
