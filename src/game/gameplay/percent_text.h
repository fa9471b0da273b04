// A 0..1 fill as the whole percentage the gauges print ("99%").
#pragma once

#include <cmath>
#include <string>

namespace game {

inline std::string WholePercent(float fill) {
  return std::to_string(static_cast<long>(std::lround(fill * 100.f))) + "%";
}

}  // namespace game
