// A four-wheel car on wheel colliders: it settles on its springs, drives with motor torque,
// stops with brake torque and turns with the steer angle.
#include "physics_fixture.h"

using namespace engine;

namespace test {
namespace {

class Car : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = Ground();
    car = e.CreateObject("Car");
    // A wheel reaches radius plus suspension, 0.35 + 0.3 = 0.65, below its mount, so the car
    // starts 0.05 above contact and drops onto its springs.
    car->SetPosition({0, 0.7f, 0});
    auto* body = car->AddComponent<BoxCollider>();
    body->SetSize({1.8f, 0.5f, 4});
    // Lifts the box so that its underside is 0.45 - 0.25 = 0.2 above the car's origin, clear of
    // the road while the wheels carry it.
    body->SetCenter({0, 0.45f, 0});
    rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1000);
    const char* names[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    // Front pair first, then rear: Drive picks the driven and steered wheels by index, so this
    // order must not change.
    Vec3 mounts[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      auto* w = e.CreateObject(names[i], car);
      w->SetLocalPosition(mounts[i]);
      wheels[i] = w->AddComponent<WheelCollider>();
      wheels[i]->radius = 0.35f;
      wheels[i]->suspensionDistance = 0.3f;
    }
    Run(1.5f);  // settle on the springs
  }
  // Motor torque goes to the rear wheels, steering to the front and brakes to all four. The values
  // stay on the wheels until the next call, so each call sets all three.
  void Drive(float motor, float brake, float steer) {
    for (int i = 0; i < 4; ++i) {
      wheels[i]->motorTorque = i >= 2 ? motor : 0;
      wheels[i]->brakeTorque = brake;
      wheels[i]->steerAngle = i < 2 ? steer : 0;
    }
  }
  // Speed along the car's nose, negative in reverse. Sideways and vertical motion do not count.
  float ForwardSpeed() const { return glm::dot(rb->velocity(), car->forward()); }

  GameObject* ground = nullptr;
  GameObject* car = nullptr;
  Rigidbody* rb = nullptr;
  WheelCollider* wheels[4]{};
};

TEST_F(Car, SettlesOnItsSprings) {
  for (auto* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    // Each wheel carries a quarter of the weight, about 2452 N.
    EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 150);
    EXPECT_NEAR(hit.point.y, 0, 0.01f);
    Vec3 pos;
    Quat rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 0.02f) << "wheel centre one radius above the road";
  }
  // The car's height must lie between springs fully pressed (0.35) and fully extended (0.65).
  EXPECT_GT(car->position().y, 0.35f);
  EXPECT_LT(car->position().y, 0.35f + 0.3f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05f);
  EXPECT_NEAR(car->up().y, 1, 1e-3f);
}

// The three phases share one car, so each starts from the state the last one left. Turning is
// measured from where the brakes held it.
TEST_F(Car, DrivesBrakesAndTurns) {
  Drive(800, 0, 0);
  Run(3);
  float speed = ForwardSpeed();
  EXPECT_GT(speed, 4);
  EXPECT_GT(car->position().z, 5);
  EXPECT_NEAR(car->position().x, 0, 0.2f) << "straight ahead";
  EXPECT_GT(wheels[2]->rpm(), 50);

  Drive(0, 3000, 0);
  Run(3);
  EXPECT_NEAR(ForwardSpeed(), 0, 0.1f);
  float stoppedAt = car->position().z;
  Run(1);
  EXPECT_NEAR(car->position().z, stoppedAt, 0.05f) << "held by the brakes";

  Drive(800, 0, 25);
  // The axles are 2.6 m apart, and 2.6 / tan(25°) is about 5.6 m.
  Run(1.5f);  // about a third of a turn on a 5.6 m radius
  EXPECT_GT(car->forward().x, 0.3f) << "turned right";
  EXPECT_GT(car->position().x, 0.3f);
  EXPECT_GT(car->position().z, stoppedAt);
  EXPECT_NEAR(car->up().y, 1, 0.05f) << "still on its wheels";
}

TEST_F(Car, ReversesWithNegativeTorqueAndCoastsWithout) {
  Drive(-600, 0, 0);
  Run(2);
  EXPECT_LT(ForwardSpeed(), -2);
  Drive(0, 0, 0);
  float before = ForwardSpeed();
  Run(0.5f);
  EXPECT_LT(ForwardSpeed(), 0) << "rolls on";
  // Speed is negative here, so this bounds how much faster the car may reverse once the torque is
  // gone.
  EXPECT_GT(ForwardSpeed(), before - 0.1f);
}

TEST_F(Car, DisabledWheelsDropTheCar) {
  for (auto* w : wheels) w->SetEnabled(false);
  Run(1.5f);
  WheelHit hit;
  EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
  // With no wheels the box's underside meets the road, which leaves the car's origin at about
  // -0.2.
  EXPECT_NEAR(car->position().y + 0.45f - 0.25f, 0, 0.03f) << "resting on its body box";
}

}  // namespace
}  // namespace test
