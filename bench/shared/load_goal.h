// The ride-load goals the load benchmarks report beside their times, for the processors the run may
// use (a `taskset -c 0,1` run has 2): the goal in milliseconds for that case.
#pragma once

#include "engine/nav/nav_mesh.h"

namespace bench {

// Mega city, menu to bike: 1.5 s with the navigation cache cold, 0.8 s warm; 2 s cold on two cores.
inline double LoadGoalMs(bool warmCache) {
  if (warmCache) return 800;
  return engine::UsableProcessors() <= 2 ? 2000 : 1500;
}

}  // namespace bench
