// Adload: on the ad-loading cover. While its panel is up the game runs at 1 %
// speed (a paused game stays paused) and is silent; taking it down restores
// the time scale it found (unless a pause changed it meanwhile) and the
// player's sound setting.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class Adload : public engine::Component {
  LS_COMPONENT(Adload)
 public:
  float currtimescale = 1;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<Adload>& b) { b.field("currtimescale", &Adload::currtimescale); }
};

}  // namespace game
