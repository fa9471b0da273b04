// ChaseRoute: beside a chase target's route follower, picks the route by the running mission
// ("mNo" 3, 7, 11: the controller's routes 0, 1, 2; otherwise the follower's own) when the
// target starts, and sends the follower back to the start of it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class ChaseRoute : public engine::Component {
  LS_COMPONENT(ChaseRoute)
 public:
  // The route index for a stored mission number, or -1 for the follower's own.
  static int RouteFor(int mNo);

  void Start() override;
  static void Describe(engine::TypeBuilder<ChaseRoute>& b);
};

}  // namespace game
