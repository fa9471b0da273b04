/*
 * Holds a loop to a frame rate with a running deadline: each wait compares the clock with it,
 * sleeps if early, and moves it on.
 */
#include "frame_pacer.h"

#include <algorithm>
#include <thread>

namespace app {

FramePacer::FramePacer(int framesPerSecond, std::function<Clock::time_point()> now,
                       std::function<void(Clock::time_point)> sleepUntil)
    : interval_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / std::clamp(framesPerSecond, 1, 1000)))),
      now_(now ? std::move(now) : [] { return Clock::now(); }),
      sleepUntil_(sleepUntil ? std::move(sleepUntil)
                             : [](Clock::time_point t) { std::this_thread::sleep_until(t); }),
      next_(now_() + interval_) {}

void FramePacer::Wait() {
  Clock::time_point t = now_();
  if (t < next_) {
    sleepUntil_(next_);
    // Stepping from the deadline, not from the wake-up time, keeps small oversleeps from adding up
    // across frames.
    next_ += interval_;
  } else if (t - next_ < interval_) {
    next_ += interval_;  // a little late: keep the cadence
  } else {
    next_ = t + interval_;  // far behind: no debt to race through
  }
}

}  // namespace app
