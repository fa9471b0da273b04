// Numbers as the game's texts show them.
#pragma once

#include <string>

namespace engine::NumberFormat {

// `value` with exactly `decimals` digits after the point (0..9), rounded half away from zero on
// the decimal digits the number prints as: Fixed(57.5, 0) is "58", Fixed(2.345, 2) is "2.35",
// Fixed(-0.4, 0) is "0". NaN and infinities print as "NaN", "Infinity", "-Infinity".
std::string Fixed(double value, int decimals);

// Whole minutes, a colon and two-digit seconds, truncating parts of a second: 65.9 is "1:05",
// 600 is "10:00". Negative or NaN times show "0:00".
std::string MinutesSeconds(double seconds);

}  // namespace engine::NumberFormat
