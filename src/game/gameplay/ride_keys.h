// RideKeys: the keyboard and a gamepad drive the same GameManager operations as the on-screen
// controls. Only changes are passed on, so a held on-screen button is not undone by idle keys.
//   W / Up, right trigger: throttle      S / Down, left trigger: brake, then reverse
//   A D / Left Right, left stick: steer   Space, left shoulder: hand brake
//   Shift, right shoulder: boost          C, Y: camera view      R, X: reset the bike
//   Escape, the pad's back button: Back   F1: this list on screen
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

class RideKeys : public engine::Component {
  LS_COMPONENT(RideKeys)
 public:
  engine::Ref<engine::GameObject> helpPanel;

  void Update() override;
  static void Describe(engine::TypeBuilder<RideKeys>& b);

 private:
  float throttle_ = 0, brake_ = 0, steer_ = 0;
  bool hand_ = false, boost_ = false;
};

}  // namespace game
