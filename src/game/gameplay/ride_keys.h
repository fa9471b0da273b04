// RideKeys: the keyboard and a gamepad drive the same GameManager operations as the on-screen
// controls. Only changes are passed on, so a held on-screen button is not undone by idle keys;
// a key still held is sent again once the ride has let go of the bike (respawn, pause, refill).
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
  // A screen over the paused ride that reads the keys itself (photo mode) holds them: while it
  // is open, and in the frame it closed, the ride's keys and the Back key leave the ride alone.
  static void Hold(bool on);
  static bool Held();

 private:
  unsigned helpTexts_ = 0;  // the texts the list of keys was written in
  float throttle_ = 0, brake_ = 0, steer_ = 0;
  bool hand_ = false, boost_ = false;
  static inline bool held_ = false;
  static inline long long releasedFrame_ = -1;
};

}  // namespace game
