// ReservedArea: marks a UI object (an advert's banner, a cross-promotion box) whose rectangle
// belongs to it alone. The UI places such an object against the whole screen and keeps the
// content of every canvas with `safeArea` clear of the strip it occupies: the strip from the
// nearer of the screen's bottom and top edges through the object's far side. The rest of the
// screen is the safe area (UiSystem::safeArea). While the object's own graphic is fully
// transparent (a banner still loading) it takes no room.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class ReservedArea : public Component {
  LS_COMPONENT(ReservedArea)
 public:
  // Reserved areas active and enabled now.
  static const std::vector<ReservedArea*>& live();
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<ReservedArea>&) {}
};

}  // namespace engine
