// Mission clock labels: minutes without leading zeros, seconds always in two digits ("1:04").
#pragma once

#include <cstdio>
#include <string>

namespace game::missions {

inline std::string ClockText(int minutes, int seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
  return buf;
}

}  // namespace game::missions
