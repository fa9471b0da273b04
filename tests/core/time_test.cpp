#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "recorder.h"

using engine::Engine;
using engine::Routine;
using test::Recorder;

namespace {

class Timing : public ::testing::Test {
 protected:
  void SetUp() override { test::Journal().clear(); }
  void Run(float seconds, float dt = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) e.Frame(dt);
  }
  Engine e;
  Recorder* r = e.CreateObject("r")->AddComponent<Recorder>();
};

TEST_F(Timing, TimeScaleZeroFreezesScaledTimeDelayedCallsAndScaledWaits) {
  bool scaledDone = false, realDone = false;
  r->Invoke("Tick", 0.5f);
  r->StartCoroutine([](bool& flag) -> Routine {
    co_await engine::WaitForSeconds{0.5f};
    flag = true;
  }(scaledDone));
  r->StartCoroutine([](bool& flag) -> Routine {
    co_await engine::WaitForSecondsRealtime{0.5f};
    flag = true;
  }(realDone));
  engine::Time::SetTimeScale(0);
  Run(1.0f);
  EXPECT_EQ(e.time().time, 0.0);
  EXPECT_EQ(r->ticks, 0);
  EXPECT_FALSE(scaledDone);
  EXPECT_TRUE(realDone);
  engine::Time::SetTimeScale(1);
  Run(0.6f);
  EXPECT_EQ(r->ticks, 1);
  EXPECT_TRUE(scaledDone);
}

TEST_F(Timing, RepeatingCallStartedTwiceTicksTwicePerPeriodUntilOneCancel) {
  r->InvokeRepeating("Tick", 0.5f, 1.0f);
  r->InvokeRepeating("Tick", 0.5f, 1.0f);
  Run(0.6f);
  EXPECT_EQ(r->ticks, 2);
  Run(1.0f);
  EXPECT_EQ(r->ticks, 4);
  EXPECT_TRUE(r->IsInvoking("Tick"));
  r->CancelInvoke("Tick");
  EXPECT_FALSE(r->IsInvoking("Tick"));
  Run(3.0f);
  EXPECT_EQ(r->ticks, 4);
  EXPECT_EQ(e.pendingInvokeCount(), 0u);
}

TEST_F(Timing, DelayedCallOutlivesSwitchingOffButNotDestruction) {
  r->Invoke("Tick", 0.5f);
  r->gameObject()->SetActive(false);
  Run(1.0f);
  EXPECT_EQ(r->ticks, 1);

  auto* other = e.CreateObject("o")->AddComponent<Recorder>();
  engine::Ref<Recorder> ref = other;
  other->Invoke("Tick", 0.5f);
  e.Destroy(other->gameObject());
  Run(1.0f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(test::Only({"Tick"}).size(), 1u);  // only the first one
  EXPECT_EQ(e.pendingInvokeCount(), 0u);
}

TEST_F(Timing, RepeatingCallFiresOncePerPeriodOfScaledTimePassed) {
  struct Case {
    float rate, dt, scale, seconds;
    int expected;
  };
  const Case cases[] = {
      {1.f, 1.f / 60, 100, 1.f, 100},  // 100 s of game time in one real second
      {0.03f, 1.f / 30, 1, 3.f, 100},  // a period shorter than a frame
      {0.5f, 0.1f, 1, 2.f, 4},         // longer than a frame: one call per period
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    auto* t = e.CreateObject("t")->AddComponent<Recorder>();
    engine::Time::SetTimeScale(c.scale);
    t->InvokeRepeating("Tick", c.rate, c.rate);
    Run(c.seconds, c.dt);
    EXPECT_NEAR(t->ticks, c.expected, 1);
    t->CancelInvoke();
  }
  engine::Time::SetTimeScale(1);

  // A rate no frame can keep up with is cut to the bound, said once, and not owed later.
  engine::Log::Clear();
  r->InvokeRepeating("Tick", 0, 0.0005f);
  e.Frame(0.1f);
  EXPECT_EQ(r->ticks, engine::kMaxRepeatsPerFrame);
  EXPECT_TRUE(engine::Log::Contains("Recorder.Tick repeats every"));
  e.Frame(0.01f);
  EXPECT_EQ(r->ticks, engine::kMaxRepeatsPerFrame + 20);
}

TEST_F(Timing, UnknownOrArgumentTakingOperationIsLoggedNotCalled) {
  engine::Log::Clear();
  r->Invoke("NoSuchOp", 0.1f);
  r->Invoke("Add", 0.1f);
  EXPECT_TRUE(engine::Log::Contains("Recorder.NoSuchOp"));
  EXPECT_TRUE(engine::Log::Contains("Recorder.Add"));
  EXPECT_EQ(e.pendingInvokeCount(), 0u);
}

TEST_F(Timing, RoutineStopsWithItsOwner) {
  struct Case {
    const char* name;
    void (*stop)(Engine&, Recorder*);
  };
  const Case cases[] = {
      {"disabled", [](Engine&, Recorder* c) { c->SetEnabled(false); }},
      {"object switched off", [](Engine&, Recorder* c) { c->gameObject()->SetActive(false); }},
      {"destroyed", [](Engine& en, Recorder* c) { en.Destroy(c->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* owner = e.CreateObject(c.name)->AddComponent<Recorder>();
    int steps = 0;
    owner->StartCoroutine([](int& n) -> Routine {
      for (;;) {
        ++n;
        co_await engine::NextFrame{};
      }
    }(steps));
    EXPECT_EQ(steps, 1);  // ran at once up to its first wait
    e.Frame(0.016f);
    EXPECT_EQ(steps, 2);
    c.stop(e, owner);
    e.Frame(0.016f);
    e.Frame(0.016f);
    EXPECT_EQ(steps, 2);
  }
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Timing, RoutineWaitsChainAndNest) {
  std::vector<std::string> log;
  auto child = [](std::vector<std::string>& l) -> Routine {
    l.push_back("child start");
    co_await engine::WaitForSeconds{0.2f};
    l.push_back("child end");
  };
  r->StartCoroutine([](std::vector<std::string>& l, auto makeChild) -> Routine {
    l.push_back("start");
    co_await engine::WaitForEndOfFrame{};
    l.push_back("end of frame");
    co_await makeChild(l);
    l.push_back("after child");
    bool flag = true;
    co_await engine::WaitUntil{[&] { return flag; }};
    l.push_back("until");
  }(log, child));
  e.Frame(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end of frame", "child start"}));
  Run(0.5f);
  EXPECT_EQ(log.back(), "until");
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Timing, ManyRoutinesStopEachOtherByIdAndStartMoreMidPass) {
  // Routine k stops routine k + 1 (still ahead in this pass) on its third run; every tenth one
  // also starts a new routine, which runs at once and then waits for the next pass.
  constexpr int kCount = 300;
  std::vector<engine::RoutineId> ids(kCount + 1, 0);
  std::vector<int> frames(kCount, 0);
  int extra = 0;
  for (int k = 0; k < kCount; ++k) {
    ids[k] = r->StartCoroutine([](Recorder* owner, int k, std::vector<engine::RoutineId>& ids,
                                  std::vector<int>& frames, int& extra) -> Routine {
      for (;;) {
        if (++frames[k] == 3) {
          owner->StopCoroutine(ids[k + 1]);
          if (k % 10 == 0)
            owner->StartCoroutine([](int& n) -> Routine {
              for (;;) {
                ++n;
                co_await engine::NextFrame{};
              }
            }(extra));
        }
        co_await engine::NextFrame{};
      }
    }(r, k, ids, frames, extra));
    ASSERT_NE(ids[k], 0u);
  }
  Run(0.5f);  // five frames
  // In lockstep, routine k stops k + 1 before that one's third run: the even ones run all six
  // times (once at start, then five frames), the odd ones twice.
  for (int k = 0; k < kCount; ++k) EXPECT_EQ(frames[k], k % 2 ? 2 : 6) << k;
  // 30 started in the second frame: at once, then in frames three to five.
  EXPECT_EQ(extra, 30 * 4);
  EXPECT_EQ(e.routineCount(), size_t(kCount / 2 + 30));
  r->StopAllCoroutines();
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Timing, StartCoroutineOnInactiveOwnerIsRefused) {
  r->gameObject()->SetActive(false);
  int n = 0;
  EXPECT_EQ(r->StartCoroutine([](int& x) -> Routine {
    ++x;
    co_return;
  }(n)),
            0u);
  EXPECT_EQ(n, 0);
}

TEST_F(Timing, FrameTimeIsClampedAndScaled) {
  e.Frame(5.f);  // a hitch
  EXPECT_NEAR(e.time().deltaTime, 1.f / 3, 1e-6);
  engine::Time::SetTimeScale(0.5f);
  e.Frame(0.1f);
  EXPECT_NEAR(e.time().deltaTime, 0.05f, 1e-6);
  EXPECT_NEAR(e.time().realtimeSinceStartup, 5.1, 1e-6);
}

}  // namespace
