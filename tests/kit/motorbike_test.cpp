// The motorbike on its two wheels: it rides, shifts, brakes, reverses, turns with a lean, boosts,
// ignores inputs while switched off, resets, notices water, and the garage's order of bikes
// is an order of handling.
#include "bike_fixture.h"
#include "engine/core/collision.h"
#include "engine/physics/collider.h"

using namespace engine;
using kit::MotorbikeController;

namespace test {
namespace {

// Gears and revs are plain static functions of their arguments, so no bike or physics is needed.
// The expected gears fit equal bands of 60 / 6 = 10 each: 5 is in the first, 35 in the fourth, and
// 200 is held at the sixth. Crawling at 0.5 and rolling backwards both count as gear 0.
TEST(Gearbox, GearsAndRevs) {
  EXPECT_EQ(MotorbikeController::GearFor(0.5f, 60, 6), 0);
  EXPECT_EQ(MotorbikeController::GearFor(-10, 60, 6), 0);
  EXPECT_EQ(MotorbikeController::GearFor(5, 60, 6), 1);
  EXPECT_EQ(MotorbikeController::GearFor(35, 60, 6), 4);
  EXPECT_EQ(MotorbikeController::GearFor(200, 60, 6), 6);
  float idle = MotorbikeController::RpmFor(0, 0, 60, 6, 900, 6200, 0);
  EXPECT_FLOAT_EQ(idle, 900);
  EXPECT_GT(MotorbikeController::RpmFor(0, 0, 60, 6, 900, 6200, 1), idle) << "revs up in neutral";
  // Both speeds lie in second gear's band, 10 to 20, so the rise in revs comes from speed alone,
  // with gear and throttle held equal.
  float low = MotorbikeController::RpmFor(11, 2, 60, 6, 900, 6200, 1);
  float high = MotorbikeController::RpmFor(19, 2, 60, 6, 900, 6200, 1);
  EXPECT_LT(low, high);
  EXPECT_LE(high, 6200);
}

TEST_F(BikeTest, RidesBrakesAndReverses) {
  MotorbikeController* b = Spawn(0);
  Run(1);
  EXPECT_NEAR(b->speed, 0, 1);
  EXPECT_EQ(b->currentGear, 0);
  EXPECT_NEAR(b->gameObject()->up().y, 1, 0.01f) << "stands on its own";

  // Inputs keep their value until changed, so the throttle stays open for all four seconds. Bike 0
  // has a maxSpeed of 60, which puts the allowed ceiling at 63.
  b->throttleInput = 1;
  Run(4);
  EXPECT_GT(b->speed, 30);
  EXPECT_LE(b->speed, b->maxSpeed + 3);
  EXPECT_GE(b->currentGear, 3);
  EXPECT_GT(b->engineRPM, b->idleRPM);
  EXPECT_GT(b->gameObject()->position().z, 15);
  EXPECT_NEAR(b->gameObject()->position().x, 0, 1) << "straight ahead";
  EXPECT_NEAR(b->gameObject()->up().y, 1, 0.05f);

  b->throttleInput = 0;
  // One input does both jobs: it brakes while the bike rolls forward, then drives it backwards.
  // Speed is signed, so reversing shows as a negative value, and the gear reads 0 there.
  b->backwardInput = 1;
  Run(4);
  EXPECT_LT(b->speed, 1) << "brakes to a stop";
  Run(3);
  EXPECT_LT(b->speed, -5) << "then reverses";
  EXPECT_GE(b->speed, -b->maxReverseSpeed - 2);
  EXPECT_EQ(b->currentGear, 0);
}

TEST_F(BikeTest, TurnsInAStreetAndLeansIntoTheTurn) {
  MotorbikeController* b = Spawn(0);
  Run(0.5f);
  b->throttleInput = 1;
  Run(2);
  b->steerInput = 1;
  Run(0.6f);
  // These angles run from 0 to 360, so a lean of 20 degrees to the right reads as 340. The two
  // bounds accept a lean of 1 to 60 degrees.
  Quat lean = b->leanVisual->localRotation();
  EXPECT_LT(Quaternion::EulerAngles(lean).z, 359) << "tilted";
  EXPECT_GT(Quaternion::EulerAngles(lean).z, 300) << "to the right";
  EXPECT_NEAR(b->gameObject()->up().y, 1, 0.05f) << "the body stays upright; the lean is visual";
  Run(1.4f);
  EXPECT_GT(b->gameObject()->position().x, 1) << "turned right";
  // Slow, full lock: a U-turn fits a 10 m street.
  b->throttleInput = 0;
  b->backwardInput = 1;
  Run(2);
  b->backwardInput = 0;
  b->steerInput = -1;
  b->throttleInput = 0.3f;
  float start = Heading(b->gameObject());
  Vec3 from = b->gameObject()->position();
  // Turning left lowers the heading, so subtracting each change makes the total grow. It is summed
  // frame by frame because a single heading cannot tell a half turn from its mirror image.
  float turned = 0, last = start;
  float width = 0;
  // The limit of 500 frames, 10 s, ends the loop if the bike never comes round.
  for (int i = 0; i < 500 && turned < 180; ++i) {
    e.Frame(0.02f);
    float h = Heading(b->gameObject());
    float d = h - last;
    // A step across north must not count as a full circle: from 1 to 359 the raw change is 358,
    // which becomes -2 and adds 2 degrees to the turn.
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    turned -= d;
    last = h;
    // This is the greatest distance from where the turn began, in any direction, not just
    // sideways.
    width = std::max(width, glm::length(b->gameObject()->position() - from));
  }
  EXPECT_GE(turned, 180);
  EXPECT_LT(width, 12);
}

TEST_F(BikeTest, HandBrakeStopsTheRearWheel) {
  MotorbikeController* b = Spawn(0);
  b->throttleInput = 1;
  Run(3);
  float v = b->speed;
  b->throttleInput = 0;
  b->handBrake = true;
  Run(1);
  EXPECT_LT(b->speed, v - 8);
}

// The throttle stays open throughout, so only the boost flag differs between draining and
// refilling. The last run is long enough to hit the floor, which must be exactly 0.
TEST_F(BikeTest, BoostDrainsThenRefills) {
  MotorbikeController* b = Spawn(0);
  Run(0.5f);
  b->throttleInput = 1;
  b->boosting = true;
  Run(2);
  EXPECT_LT(b->boostReserve, 60);
  float drained = b->boostReserve;
  b->boosting = false;
  Run(2);
  EXPECT_GT(b->boostReserve, drained);
  b->boosting = true;
  Run(6);
  EXPECT_EQ(b->boostReserve, 0) << "empty, never below";
}

TEST_F(BikeTest, InputsAreIgnoredWhileControlIsOff) {
  MotorbikeController* b = Spawn(0);
  b->controlActive = false;
  b->throttleInput = 1;
  Run(2);
  EXPECT_NEAR(b->speed, 0, 0.5f);
  // The throttle is not set again: the value stored while control was off takes effect as soon as
  // it returns.
  b->controlActive = true;
  Run(1);
  EXPECT_GT(b->speed, 5);
}

TEST_F(BikeTest, ResetStandsTheBikeUpFacingForward) {
  MotorbikeController* b = Spawn(0);
  Run(0.5f);
  b->gameObject()->SetEulerAngles({0, 120, 80});
  Vec3 before = b->gameObject()->position();
  b->ResetBike();
  // Read before any frame runs, so gravity has not yet touched the 1.5 lift. The yaw of 120 is
  // dropped along with the roll of 80.
  EXPECT_NEAR(b->gameObject()->position().y, before.y + 1.5f, 1e-3f);
  EXPECT_NEAR(b->gameObject()->forward().z, 1, 1e-4f);
  Run(2);
  EXPECT_NEAR(b->gameObject()->up().y, 1, 0.02f);
}

TEST_F(BikeTest, WaterTriggerCallsTheHandler) {
  MotorbikeController* b = Spawn(0);
  GameObject* water = e.CreateObject("Water");
  water->tag = "Water";
  // With a depth of 4 the trigger spans z from 10 to 14, across the bike's straight path. Passing
  // through must call the handler once, not once per physics step.
  water->SetPosition({0, 0.5f, 12});
  auto* box = water->AddComponent<BoxCollider>();
  box->SetSize({10, 1, 4});
  box->SetIsTrigger(true);
  int calls = 0;
  b->onDroppedIntoWater = [&] { ++calls; };
  b->throttleInput = 1;
  Run(4);
  EXPECT_EQ(calls, 1);
}

TEST_F(BikeTest, RiderColliderIsTagged) {
  MotorbikeController* b = Spawn(3);
  int tagged = 0;
  for (auto* c : b->gameObject()->GetComponentsInChildren<Collider>())
    if (c->gameObject()->CompareTag("Player_collider")) ++tagged;
  EXPECT_EQ(tagged, 1);
}

TEST_F(BikeTest, LaterBikesAreFasterAndQuicker) {
  float top[2], accel[2];
  int bikes[2] = {0, 9};
  for (int k = 0; k < 2; ++k) {
    // The formulas give bike 0 a maxSpeed of 60 and a torque of 35, and bike 9 a maxSpeed of 195
    // and a torque of 98.
    MotorbikeController* b = Spawn(bikes[k], {20.f * static_cast<float>(k) - 10, 0.3f, -150});
    EXPECT_FLOAT_EQ(b->maxSpeed, 15.f * static_cast<float>(bikes[k]) + 60);
    EXPECT_FLOAT_EQ(b->engineTorque, 7.f * static_cast<float>(bikes[k]) + 35);
    b->throttleInput = 1;
    Run(1.5f);
    accel[k] = b->speed;
    Run(8.5f);
    // Speed after 10 s in all, which need not be maxSpeed, so the margin asked for below is 30
    // rather than the full gap of 135.
    top[k] = b->speed;
    e.Destroy(b->gameObject());
    Run(0.02f);
  }
  EXPECT_GT(accel[1], accel[0]);
  EXPECT_GT(top[1], top[0] + 30);
}

}  // namespace
}  // namespace test
