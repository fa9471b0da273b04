// GhostRider: moves its object along a record run's path, by the game time since Play. It has
// no body and no collider, so it passes through everything and nothing meets it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "game/records/ghost_path.h"

namespace game {

class GhostRider : public engine::Component {
  LS_COMPONENT(GhostRider)
 public:
  // Starts the ride from the path's first sample now.
  void Play(records::GhostPath path);
  const records::GhostPath& path() const { return path_; }

  void Update() override;
  static void Describe(engine::TypeBuilder<GhostRider>& b);

 private:
  void Place();
  records::GhostPath path_;
  double start_ = 0;
};

}  // namespace game
