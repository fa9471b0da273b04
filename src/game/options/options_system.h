// OptionsSystem: puts the stored options in force when the game starts and keeps the UI scale on
// every canvas, including those of scenes loaded later.
#pragma once

#include <map>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game::options {

class OptionsSystem : public engine::System {
 public:
  explicit OptionsSystem(engine::Engine& engine);
  void FrameStart() override;
  void SceneLoaded(int buildIndex) override;

 private:
  engine::Engine& engine_;
  std::map<unsigned long long, engine::Vec2> designed_;  // canvas serial -> its authored resolution
  float applied_ = 1;
};

}  // namespace game::options
