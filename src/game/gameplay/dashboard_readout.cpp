/*
 * Small functions turn the bike's raw figures into text, colour and angle without touching the
 * display; ShowReadouts then applies the results to whichever widgets it is given.
 */
#include "game/gameplay/dashboard_readout.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game::dashboard {

std::string SpeedDigits(float speed) {
  if (!std::isfinite(speed)) return "0";
  // The limits are applied in double, which holds both int bounds exactly; converting an
  // out-of-range value to int would be undefined behaviour.
  double t = std::trunc(static_cast<double>(speed));
  if (t > 2147483647.0) t = 2147483647.0;
  if (t < -2147483648.0) t = -2147483648.0;
  return std::to_string(static_cast<int>(t));
}

GearLabel GearLabelFor(int gear, float speed) {
  // Speed decides first: at 1 or below, negative speeds included, the label is N in any gear.
  // Above 1, gear 0 or lower gives R.
  if (gear >= 1 && speed > 1) return {std::to_string(gear), engine::Color{0, 1, 0, 1}};
  if (speed > 1) return {"R", engine::Color{1, 0, 0, 1}};
  return {"N", engine::Color{1, 1, 1, 1}};
}

// For example, 3500 revs give 0 degrees, and the upper stop of 90 is reached at 5300.
float NeedleAngle(float revs) {
  float a = revs / 20 - 175;
  if (!(a >= -180)) return -180;  // also NaN
  return a > 90 ? 90 : a;
}

float ShowReadouts(engine::Text* speedText, engine::Text* gearText, engine::Image* needle, int gear,
                   float speed, float revs) {
  if (speedText) speedText->text = SpeedDigits(speed);
  if (gearText) {
    GearLabel g = GearLabelFor(gear, speed);
    gearText->text = g.text;
    gearText->color = g.color;
  }
  const float angle = NeedleAngle(revs);
  // The needle is turned by the negated angle, while the caller gets it unnegated.
  if (needle) needle->gameObject()->SetLocalEulerAngles({0, 0, -angle});
  return angle;
}

}  // namespace game::dashboard
