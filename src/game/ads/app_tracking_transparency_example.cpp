/*
 * Defines the component, whose Awake and Start are both empty.
 */
#include "game/ads/app_tracking_transparency_example.h"

namespace game {
LS_DEFINE_COMPONENT(AppTrackingTransparencyExample)
}  // namespace game
