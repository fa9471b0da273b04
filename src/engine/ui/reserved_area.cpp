/*
 * Keeps one list of the enabled reserved areas, in the order they were enabled; a component adds
 * itself in OnEnable and takes itself out in OnDisable.
 */
#include "engine/ui/reserved_area.h"

#include <algorithm>

namespace engine {
LS_DEFINE_COMPONENT(ReservedArea)

namespace {
// A function-local static is built on first use, whatever the start-up order of other files.
std::vector<ReservedArea*>& Live() {
  static std::vector<ReservedArea*> live;
  return live;
}
}  // namespace

const std::vector<ReservedArea*>& ReservedArea::live() { return Live(); }

void ReservedArea::OnEnable() { Live().push_back(this); }

void ReservedArea::OnDisable() { std::erase(Live(), this); }

}  // namespace engine
