// RideKeys: the keyboard and a gamepad drive the same GameManager operations as the on-screen
// controls. Only changes are passed on, so a held on-screen button is not undone by idle keys.
// Keys are the player's bindings (options), by default:
//   W / Up, right trigger: throttle      S / Down, left trigger: brake, then reverse
//   A D / Left Right, left stick, d-pad: steer (or the mouse, with mouse tilt steering)
//   Space, left shoulder: hand brake     Shift, right shoulder: boost
//   C, Y: camera view      R, X: reset the bike
//   Escape, the pad's back button: Back   F1: this list on screen, as bound now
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
  void ShowHelp(bool on);

 private:
  float throttle_ = 0, brake_ = 0, steer_ = 0;
  bool hand_ = false, boost_ = false;
};

}  // namespace game
