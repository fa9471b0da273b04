// Light: the scene's directional light (the sun). It shines along the object's
// forward (+Z) axis; the first enabled light is the one used.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class Light : public Component {
  LS_COMPONENT(Light)
 public:
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;

  Vec3 direction() const;  // world direction the light travels
  // The light in use: the first enabled one on an active object, or nullptr.
  static Light* Active();

  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;

  static void Describe(TypeBuilder<Light>& b) {
    b.field("color", &Light::color).field("intensity", &Light::intensity);
  }

 private:
  bool listed_ = false;
};

}  // namespace engine
