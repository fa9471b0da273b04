// CarColor: paints one material of the renderer on its object, the one whose text form agrees
// with the reference material's over the first 23 characters, every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"

namespace engine {
class Renderer;
}

namespace game {

class CarColor : public engine::Component {
  LS_COMPONENT(CarColor)
 public:
  engine::Color car_color;
  engine::Material car_main_color;  // the reference material

  // Which of `materials` agrees with `reference`; the last that does, else 0.
  static int MatchingMaterial(const std::vector<engine::Material>& materials,
                              const engine::Material& reference);

  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<CarColor>& b);

 private:
  engine::Ref<engine::Renderer> car_renderer;
  int mat_index = 0;
};

}  // namespace game
