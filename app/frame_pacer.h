// Keeps a loop at a steady frame rate by sleeping until each frame's deadline (never spinning), for a
// window whose swaps do not wait for the display.
#pragma once

#include <chrono>
#include <functional>

namespace app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // `now` and `sleepUntil` default to the steady clock and std::this_thread::sleep_until.
  explicit FramePacer(int framesPerSecond, std::function<Clock::time_point()> now = {},
                      std::function<void(Clock::time_point)> sleepUntil = {});
  // Sleeps until the current frame's time is up. A loop that fell behind by more than a frame starts
  // afresh instead of racing to catch up.
  void Wait();
  Clock::duration interval() const { return interval_; }

 private:
  Clock::duration interval_;
  std::function<Clock::time_point()> now_;
  std::function<void(Clock::time_point)> sleepUntil_;
  Clock::time_point next_;
};

}  // namespace app
