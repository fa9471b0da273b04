// The ten bikes of the garage, ridden one by one on a long flat road: each of the garage's three
// figures shows in what it names. Speed is the top speed, engine the 0-50 and 0-60 km/h times
// (and the pull from 60 to 100), steering the turning radius at 40 km/h. The table is printed so
// a change of handling can be read off the test's output.
#include <cstdio>
#include <vector>

#include "bike_fixture.h"

using namespace engine;
using kit::MotorbikeController;

namespace test {
namespace {

struct Figures {
  float to50 = -1, to60 = -1, pull = -1;  // seconds; -1 = not reached
  float top = 0;                          // km/h
  float radius = 0;                       // metres at 40 km/h, full lock
};

class BikeTable : public BikeTest {
 protected:
  BikeTable() {  // the square street goes on as a long road, one square after another
    for (int k = 1; k < 4; ++k) {
      GameObject* road = e.CreateObject("Road");
      road->layer = ground->layer;
      road->SetPosition({0, -0.5f, 400.f * static_cast<float>(k)});
      road->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    }
  }

  Figures Straight(int n) {
    Figures f;
    MotorbikeController* b = Spawn(n, {0, 0.3f, -150});
    Run(0.5f);
    b->throttleInput = 1;
    float t = 0, at60 = -1;
    for (int i = 0; i < 25 * 50; ++i) {
      e.Frame(0.02f);
      t += 0.02f;
      if (f.to50 < 0 && b->speed >= 50) f.to50 = t;
      if (at60 < 0 && b->speed >= 60) at60 = f.to60 = t;
      if (f.pull < 0 && at60 >= 0 && b->speed >= 100) f.pull = t - at60;
    }
    f.top = b->speed;
    e.Destroy(b->gameObject());
    e.Frame(0.02f);
    return f;
  }

  // Holds 40 km/h at full lock and reads the radius off speed over the rate of turn.
  float Radius(int n) {
    MotorbikeController* b = Spawn(n, {0, 0.3f, -100});
    Run(0.5f);
    auto hold = [&] { b->throttleInput = Mathf::Clamp01((40 - b->speed) / 5); };
    for (int i = 0; i < 300 && b->speed < 39; ++i) {
      hold();
      e.Frame(0.02f);
    }
    b->steerInput = 1;
    for (int i = 0; i < 100; ++i) {  // settle into the turn
      hold();
      e.Frame(0.02f);
    }
    float turned = 0, last = Heading(b->gameObject()), speed = 0;
    const int frames = 100;
    for (int i = 0; i < frames; ++i) {
      hold();
      e.Frame(0.02f);
      float h = Heading(b->gameObject());
      turned += Mathf::DeltaAngle(last, h);
      last = h;
      speed += b->speed / 3.6f / frames;
    }
    e.Destroy(b->gameObject());
    e.Frame(0.02f);
    return speed * (frames * 0.02f) / glm::radians(std::fabs(turned));
  }
};

TEST_F(BikeTable, EachFigureOfTheGarageIsFeltInOrder) {
  std::vector<Figures> table;
  std::printf("bike  speed engine steer |  0-50 s  0-60 s  60-100 s  top km/h  radius m\n");
  for (int n = 0; n < 10; ++n) {
    Figures f = Straight(n);
    f.radius = Radius(n);
    std::printf("%4d  %5d %6d %5d | %7.2f %7.2f %9.2f %9.1f %9.1f\n", n, 15 * n + 60, 7 * n + 35, 6 * n + 10,
                f.to50, f.to60, f.pull, f.top, f.radius);
    table.push_back(f);
  }
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE("bike " + std::to_string(n));
    const Figures& f = table[static_cast<size_t>(n)];
    EXPECT_NEAR(f.top, 15.f * static_cast<float>(n) + 60, 4) << "the speed figure is the top speed";
    EXPECT_GT(f.to50, 0);
    if (n == 0) continue;
    const Figures& before = table[static_cast<size_t>(n - 1)];
    EXPECT_LT(f.to50, before.to50 - 0.05f) << "a bigger engine gets going sooner";
    if (n >= 2) {
      EXPECT_LT(f.to60, before.to60 - 0.05f);
    }
    if (n >= 4) {
      EXPECT_LT(f.pull, before.pull) << "and pulls harder at speed";
    }
    EXPECT_LT(f.radius, before.radius - 0.2f) << "better steering turns tighter";
  }
  EXPECT_GT(table[0].to50, 2 * table[9].to50) << "the spread is one a rider feels";
  EXPECT_GT(table[0].radius, 1.3f * table[9].radius);
}

}  // namespace
}  // namespace test
