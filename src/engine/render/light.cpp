/*
 * Keeps a process-wide list of enabled lights and picks the one in use. OnEnable appends and
 * OnDisable removes, so "first" means the light enabled earliest.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {
LS_DEFINE_COMPONENT(Light)

namespace {
std::vector<Light*>& Live() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

Vec3 Light::direction() const { return gameObject() ? gameObject()->forward() : Vec3(0, -1, 0); }

Light* Light::Active() {
  for (Light* l : Live())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

void Light::OnEnable() {
  if (!listed_) Live().push_back(this);
  listed_ = true;
}

void Light::OnDisable() {
  auto& lights = Live();
  lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
  listed_ = false;
}

Light::~Light() {
  // Keeps a light destroyed while still listed from leaving a dangling pointer for Active().
  if (listed_) OnDisable();
}

}  // namespace engine
