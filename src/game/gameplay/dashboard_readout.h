// The riding display's read-outs, shared by GameManager and BikeGUI: speed digits, the gear
// label and the rev needle.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game::dashboard {

// Speed truncated toward zero, as decimal digits (57.9 -> "57", -3.7 -> "-3").
std::string SpeedDigits(float speed);

struct GearLabel {
  std::string text;
  engine::Color color;
};
// Forward gear while moving: green digits; moving otherwise: red "R"; standing: white "N".
GearLabel GearLabelFor(int gear, float speed);

// Needle angle in degrees for engine revolutions: revs / 20 - 175, within -180..90.
float NeedleAngle(float revs);

// Writes the speed digits, the gear label and the needle (any of them may be missing); the angle.
float ShowReadouts(engine::Text* speedText, engine::Text* gearText, engine::Image* needle, int gear,
                   float speed, float revs);

}  // namespace game::dashboard
