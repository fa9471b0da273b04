#include "game/gameplay/dashboard_readout.h"

#include <cmath>

namespace game::dashboard {

std::string SpeedDigits(float speed) {
  if (!std::isfinite(speed)) return "0";
  double t = std::trunc(static_cast<double>(speed));
  if (t > 2147483647.0) t = 2147483647.0;
  if (t < -2147483648.0) t = -2147483648.0;
  return std::to_string(static_cast<int>(t));
}

GearLabel GearLabelFor(int gear, float speed) {
  if (gear >= 1 && speed > 1) return {std::to_string(gear), engine::Color{0, 1, 0, 1}};
  if (speed > 1) return {"R", engine::Color{1, 0, 0, 1}};
  return {"N", engine::Color{1, 1, 1, 1}};
}

float NeedleAngle(float revs) {
  float a = revs / 20 - 175;
  if (!(a >= -180)) return -180;  // also NaN
  return a > 90 ? 90 : a;
}

}  // namespace game::dashboard
