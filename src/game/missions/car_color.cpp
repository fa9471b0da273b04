/*
 * Looks up one material slot when the object starts and writes car_color into it each frame, so a
 * colour changed while the game runs shows from the next update. Without a renderer neither step
 * does anything.
 */
#include "game/missions/car_color.h"

#include "engine/render/renderer.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(CarColor)

void CarColor::Describe(TypeBuilder<CarColor>& b) {
  b.field("car_color", &CarColor::car_color)
      .field("car_main_color", &CarColor::car_main_color)
      .property("mat_index", [](const CarColor& c) { return c.mat_index; });
}

int CarColor::MatchingMaterial(const std::vector<Material>& materials, const Material& reference) {
  constexpr size_t kCompared = 23;
  // The added space lets a text form of 22 characters reach the 23 that are compared; anything
  // shorter never matches.
  std::string want = reference.ToString() + " ";
  int found = 0;
  for (size_t i = 0; i < materials.size(); ++i) {
    std::string have = materials[i].ToString() + " ";
    if (have.size() >= kCompared && want.size() >= kCompared &&
        have.compare(0, kCompared, want, 0, kCompared) == 0)
      found = static_cast<int>(i);
  }
  // No match also gives 0, so the first material is then the one painted.
  return found;
}

void CarColor::Start() {
  car_renderer = GetComponent<Renderer>();
  if (Renderer* r = car_renderer.get()) mat_index = MatchingMaterial(r->materials(), car_main_color);
}

void CarColor::Update() {
  Renderer* r = car_renderer.get();
  if (!r) return;
  auto& mats = r->materials();
  // Checked each frame because the list can be empty or change after Start: with no materials,
  // index 0 fails 0 < 0.
  if (mat_index >= 0 && mat_index < static_cast<int>(mats.size()))
    mats[static_cast<size_t>(mat_index)].color = car_color;
}

}  // namespace game
