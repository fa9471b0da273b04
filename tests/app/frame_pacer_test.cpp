// Without vsync the window loop sleeps to a steady rate: one sleep per frame, to the frame's deadline.
#include "frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Clock = app::FramePacer::Clock;
using std::chrono::milliseconds;

struct FakeTime {
  Clock::time_point now{};
  std::vector<Clock::time_point> sleeps;
  app::FramePacer Pacer(int fps) {
    return app::FramePacer(
        fps, [this] { return now; },
        [this](Clock::time_point t) {
          sleeps.push_back(t);
          if (t > now) now = t;
        });
  }
};

TEST(FramePacer, SleepsToEachDeadlineAndNeverRacesToCatchUp) {
  FakeTime time;
  app::FramePacer pacer = time.Pacer(50);  // 20 ms frames
  const Clock::time_point start = time.now;
  for (int i = 0; i < 10; ++i) {
    time.now += milliseconds(3);  // the frame's own work
    pacer.Wait();
  }
  ASSERT_EQ(time.sleeps.size(), 10u);  // one sleep a frame: no busy loop
  EXPECT_EQ(time.now - start, milliseconds(200));

  // A frame of 100 ms falls far behind: the next frames are paced from then on, not rushed.
  time.sleeps.clear();
  time.now += milliseconds(100);
  pacer.Wait();
  EXPECT_TRUE(time.sleeps.empty());
  const Clock::time_point late = time.now;
  time.now += milliseconds(3);
  pacer.Wait();
  ASSERT_EQ(time.sleeps.size(), 1u);
  EXPECT_EQ(time.sleeps[0] - late, milliseconds(20));
}

TEST(FramePacer, RateIsClampedToSaneValues) {
  EXPECT_EQ(app::FramePacer(0).interval(), std::chrono::seconds(1));
  EXPECT_EQ(std::chrono::duration_cast<milliseconds>(app::FramePacer(60).interval()).count(), 16);
}

}  // namespace
