// Waypoints: a moving platform that wanders between its waypoints and carries the bike while it
// is on board; marker triggers tagged "last", "first", "lastmain" and "firstmain" turn the bike.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

class Waypoints : public engine::Component {
  LS_COMPONENT(Waypoints)
 public:
  std::vector<engine::Ref<engine::GameObject>> waypoints;
  engine::Ref<engine::GameObject> player;  // the bike; the ride's bike when left empty
  float speed = 0;                         // metres per second

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<Waypoints>& b);

 private:
  void TurnBike(float yaw);
  int current = 0;
  float WPradius = 1;
  bool run = false;
};

}  // namespace game
