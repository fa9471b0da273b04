// The ride-load goals the load benchmarks report beside their times: how many processors the run
// may use (a `taskset -c 0,1` run shows 2) and the goal in milliseconds for that case.
#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

namespace bench {

inline int UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Mega city, menu to bike: 1.5 s with the navigation cache cold, 0.8 s warm; 2 s cold on two cores.
inline double LoadGoalMs(bool warmCache) {
  if (warmCache) return 800;
  return UsableProcessors() <= 2 ? 2000 : 1500;
}

}  // namespace bench
