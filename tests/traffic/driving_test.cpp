// The detached car's driver and its physical model: heading error and steering, the probe fan,
// backing out when stuck, torques, braking against the motion, slip, steering limits.
#include <algorithm>
#include <cmath>

#include "engine/physics/wheel_collider.h"
#include "traffic_fixture.h"

namespace test {
namespace {

using game::ActionWhenHit;
using game::AICarHandler;

constexpr float kDt = 1.f / 60;

// A bare controller on its own object (no manager, no body): the driver's arithmetic alone.
class DriverTest : public TrafficTest {
 protected:
  AICarHandler* Driver(float yaw) {
    auto* car = e.CreateObject("Car");
    car->SetEulerAngles({0, yaw, 0});
    e.Frame(kDt);  // the step time the driver reads
    return car->AddComponent<AICarHandler>();
  }
};

struct HeadingCase {
  const char* name;
  float yaw;
  Vec3 target;
  float steer;  // InputHorizontal
};
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class Heading : public DriverTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(Heading, SteersTowardsTheTargetAtFullLockFromMaxSteerDegrees) {
  const HeadingCase& c = GetParam();
  AICarHandler* h = Driver(c.yaw);
  h->Inputs.Speed = 20;  // a quarter of MaxSpeed
  float d = 0;
  h->AIInputCalculation({0, 0, 0}, c.target, d);
  EXPECT_NEAR(d, glm::length(c.target), 1e-4f);
  EXPECT_NEAR(h->Inputs.InputHorizontal, c.steer, 1e-4f);
  // Easing off in turns at speed: 1 - |steer × speed / max × 2|.
  EXPECT_NEAR(h->Inputs.InputAcceleration, 1 - std::abs(c.steer) * 0.5f, 1e-4f);
}

Vec3 At(float degreesRightOfNorth, float metres = 30) {
  float a = degreesRightOfNorth * engine::Mathf::Deg2Rad;
  return {std::sin(a) * metres, 0, std::cos(a) * metres};
}

INSTANTIATE_TEST_SUITE_P(
    Driving, Heading,
    ::testing::Values(HeadingCase{"Ahead", 0, At(0), 0}, HeadingCase{"TenRight", 0, At(10), 0.5f},
                      HeadingCase{"TenLeft", 0, At(-10), -0.5f}, HeadingCase{"TwentyRight", 0, At(20), 1},
                      HeadingCase{"Right", 0, At(90), 1}, HeadingCase{"Left", 0, At(-90), -1},
                      HeadingCase{"Behind", 0, At(180), 1},
                      HeadingCase{"FacingEastTargetEast", 90, At(90), 0},
                      HeadingCase{"FacingEastTargetNorth", 90, At(0), -1},
                      HeadingCase{"FacingWestFiveRight", 270, At(-85), 0.25f}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(FixDegrees, NormalisesThenTurnsHalfARound) {
  struct Case {
    float in, out;
  };
  for (Case c : {Case{0, -180}, Case{90, -90}, Case{180, 0}, Case{-90, 90}, Case{-180, 0}, Case{370, -170},
                 Case{-190, -10}, Case{540, 0}, Case{-720, -180}})
    EXPECT_FLOAT_EQ(AICarHandler::FixDegrees(c.in), c.out) << c.in;
}

struct ProbeCase {
  const char* name;
  int probe;       // which of the four default probes is hit
  float distance;  // metres
  float steerBefore;
  float horizontalAdjustment;
  float speedAdjustment;  // after the throttle clamp
  bool stuck;             // counts towards backing out
};
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbeFan : public DriverTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeFan, EachProbeSteersAwayAndTheCentreOneSlowsDown) {
  const ProbeCase& c = GetParam();
  AICarHandler* h = Driver(0);
  h->RaycastHitDistance.assign(4, -1.f);
  h->RaycastHitDistance[static_cast<size_t>(c.probe)] = c.distance;
  h->Inputs.InputHorizontal = c.steerBefore;
  h->Inputs.Speed = 40;  // not stuck by speed
  float d = 0;
  h->AIInputCalculation({0, 0, 0}, At(0), d);
  EXPECT_NEAR(h->Inputs.RaycastHorizontalAdjustment, c.horizontalAdjustment, 1e-4f);
  EXPECT_NEAR(h->Inputs.RaycastSpeedAdjustment, c.speedAdjustment, 1e-4f);
  EXPECT_NEAR(h->Inputs.InputHorizontal, c.horizontalAdjustment, 1e-4f) << "heading error 0";
  EXPECT_EQ(h->Inputs.WantToReverseTimer > 0, c.stuck);
}

INSTANTIATE_TEST_SUITE_P(
    Driving, ProbeFan,
    ::testing::Values(ProbeCase{"FarLeft", 0, 8, 0, 0.1f, 1, false},
                      ProbeCase{"Left", 1, 8, 0, 0.6f, 1, false},
                      ProbeCase{"Right", 3, 8, 0, -0.6f, 1, false},
                      // 6 m: -0.1 + 0.25 is not negative, so 0, clamped up to 0.1; within 10 m: stuck.
                      ProbeCase{"CentreSixTurningRight", 2, 6, 0.3f, 0.2f, 0.1f, true},
                      ProbeCase{"CentreSixTurningLeft", 2, 6, -0.3f, -0.2f, 0.1f, true},
                      // 2 m: 2/15 - 0.5 + 0.25 < 0, stuck by itself.
                      ProbeCase{"CentreTwo", 2, 2, 0, -0.25f * (1 - 2.f / 30), 0.1f, true},
                      ProbeCase{"CentreTwelve", 2, 12, 0, -0.25f * 0.6f, 0.3f, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(DriverTest, AStuckCarBacksOutForFiveSecondsAndHoldsOffEightMore) {
  AICarHandler* h = Driver(0);
  game::AICarInputs& in = h->Inputs;
  h->Inputs.InputAcceleration = 1;              // pushing without moving
  std::vector<std::pair<float, bool>> changes;  // (time, reversing)
  bool was = false;
  const float dt = 0.05f;
  e.Frame(dt);
  for (int i = 1; i <= 400; ++i) {
    float d = 0;
    h->AIInputCalculation({0, 0, 0}, At(30), d);
    if (in.WantToReverse != was) changes.emplace_back(static_cast<float>(i) * dt, in.WantToReverse);
    was = in.WantToReverse;
    if (in.WantToReverse) {
      EXPECT_FLOAT_EQ(in.InputAcceleration, -0.2f);
      EXPECT_FLOAT_EQ(in.InputHorizontal, -1) << "steering mirrored";
    }
    in.Speed = in.WantToReverse ? -4.f : 0.f;  // it gets under way backwards, never forwards
  }
  // Stuck for 2 s → reverse for 5 s → timer at -8, so the next reverse needs 10 s of being stuck.
  ASSERT_GE(changes.size(), 3u);
  EXPECT_NEAR(changes[0].first, 2, 0.06f);
  EXPECT_TRUE(changes[0].second);
  EXPECT_NEAR(changes[1].first, 7.05f, 0.06f);
  EXPECT_FALSE(changes[1].second);
  EXPECT_NEAR(changes[2].first, 17.05f, 0.11f);
  EXPECT_TRUE(changes[2].second);
}

// Wedged: an obstacle 2 m ahead keeps it stuck, and backing out gets it nowhere either (it has
// backed into something the forward probes cannot see). It drives forward again instead of pushing
// backwards for good, and backs out once more two seconds later.
TEST_F(DriverTest, ACarThatBacksIntoSomethingDrivesForwardAgain) {
  AICarHandler* h = Driver(0);
  game::AICarInputs& in = h->Inputs;
  h->RaycastHitDistance.assign(4, -1.f);
  h->RaycastHitDistance[2] = 2;
  std::vector<std::pair<float, bool>> changes;  // (time, reversing)
  bool was = false;
  const float dt = 0.05f;
  e.Frame(dt);
  for (int i = 1; i <= 200; ++i) {
    float d = 0;
    h->AIInputCalculation({0, 0, 0}, At(30), d);
    if (in.WantToReverse != was) changes.emplace_back(static_cast<float>(i) * dt, in.WantToReverse);
    was = in.WantToReverse;
  }
  ASSERT_GE(changes.size(), 3u);
  EXPECT_NEAR(changes[0].first, 2, 0.06f);
  EXPECT_TRUE(changes[0].second);
  EXPECT_NEAR(changes[1].first, 5.05f, 0.11f) << "gave up backing into the obstacle behind";
  EXPECT_FALSE(changes[1].second);
  EXPECT_NEAR(changes[2].first, 7.15f, 0.11f);
  EXPECT_TRUE(changes[2].second);
}

// Backing away from something it still sees ahead (a car knocked against a wall it faces): each
// reverse is over in ten seconds and never gets faster than a crawl, however long the obstacle
// stays in view.
TEST_F(DriverTest, AReverseIsShortAndSlowWhileTheObstacleStaysAhead) {
  AICarHandler* h = Driver(0);
  game::AICarInputs& in = h->Inputs;
  h->RaycastHitDistance.assign(4, -1.f);
  h->RaycastHitDistance[2] = 6;  // near: stuck whatever the car does
  const float dt = 0.05f;
  e.Frame(dt);
  float reversing = 0, longest = 0, fastest = 0;
  int reverses = 0;
  for (int i = 1; i <= 900; ++i) {
    float d = 0;
    h->AIInputCalculation({0, 0, 0}, At(30), d);
    if (in.WantToReverse && reversing == 0) ++reverses;
    reversing = in.WantToReverse ? reversing + dt : 0;
    longest = std::max(longest, reversing);
    in.Speed = std::min(in.Speed + in.InputAcceleration * 20 * dt, 0.f);  // the wall ahead holds it
    fastest = std::min(fastest, in.Speed);
  }
  EXPECT_GE(reverses, 2) << "backs out again after the hold-off";
  EXPECT_LE(longest, 10.05f);
  EXPECT_GT(fastest, -6.5f) << "mph";
}

TEST_F(DriverTest, AFreeCarLetsTheTimerRelaxTowardsZero) {
  AICarHandler* h = Driver(0);
  h->Inputs.WantToReverseTimer = -8;
  h->Inputs.Speed = 30;
  e.Frame(0.25f);
  float d = 0;
  h->AIInputCalculation({0, 0, 0}, At(0), d);
  EXPECT_FLOAT_EQ(h->Inputs.WantToReverseTimer, -7.75f);
}

// --- the probe fan in a scene -------------------------------------------------------------------

class Detached : public TrafficTest {
 protected:
  // One car spawned on a straight northbound lane and knocked off it (Smart mode), on the ground.
  AICarHandler* Car() {
    Ground(0);
    m = Manager({{{{0, 0, 0}, {0, 0, 200}, {}, {}}}});
    m->TrafficActionWhenHit = ActionWhenHit::SmartAIDynamicallyRejoin;
    m->ObstacleLayer = engine::LayerMask::GetMask({"Buildings"});
    m->SetActiveMap(0);
    player = Player({30, 0, 100});
    m->AddMonitoredTransform(player);
    SpawnUntil(m, 1);
    Run(0.2f);
    AICarHandler* h = m->CarObjects[0].CarHandler.get();
    h->DebugBringOffRoad();
    return h;
  }
  TrafficLaneManager* m = nullptr;
  engine::GameObject* player = nullptr;
};

TEST_F(Detached, TheFanProbesOneDirectionAStepAndSkipsTheCarItself) {
  AICarHandler* h = Car();
  engine::GameObject* car = h->gameObject();
  auto* post = e.CreateObject("Post");
  post->layer = engine::Layers::NameToLayer("Buildings");
  post->SetPosition(car->position() + car->rotation() * At(20, 8));
  post->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 3, 0.4f});
  h->RaycastHitDistance.clear();
  h->CurRaycastId = 0;
  e.Frame(kDt);  // the post is in the physics world
  h->RaycastHitDistance.clear();
  h->CurRaycastId = 0;
  for (int k = 0; k < 4; ++k) {
    h->UpdateRaycasts();
    EXPECT_EQ(h->CurRaycastId, (k + 1) % 4);
  }
  ASSERT_EQ(h->RaycastHitDistance.size(), 4u) << "-40, -20, 0, +20 degrees";
  EXPECT_EQ(h->RaycastHitDistance[0], -1);
  EXPECT_EQ(h->RaycastHitDistance[1], -1);
  EXPECT_EQ(h->RaycastHitDistance[2], -1);
  EXPECT_NEAR(h->RaycastHitDistance[3], 8 - 0.2f - 1, 0.3f) << "the sphere touches the post's face";
}

// --- the physical car ----------------------------------------------------------------------------

TEST_F(Detached, TheTemplateCarHasTwoSteeredAndTwoDrivenWheelCollidersWithGrip) {
  AICarHandler* h = Car();
  ASSERT_EQ(h->Config.FrontWheels.size(), 2u);
  ASSERT_EQ(h->Config.RearWheels.size(), 2u);
  ASSERT_EQ(h->Config.WheelTransforms.size(), 4u);
  EXPECT_GT(h->Config.ForwardStiffness, 0);
  EXPECT_GT(h->Config.SidewaysStiffness, 0);
  Run(1);
  for (auto& w : h->Config.FrontWheels) EXPECT_TRUE(w->isGrounded());
  for (auto& w : h->Config.RearWheels) EXPECT_TRUE(w->isGrounded());
  EXPECT_NEAR(h->gameObject()->position().y, 0, 0.05f)
      << "it stands on its springs where it stood on its lane";
}

struct TorqueCase {
  const char* name;
  float speed;  // mph, forward
  float throttle;
  float rpmBefore;
  float rpm;  // WantedRPM after the vehicle update, as a share of ForceAmount
  float brake;
  float slip;  // after the vehicle update
  bool handbrake;
};
void PrintTo(const TorqueCase& c, std::ostream* os) { *os << c.name; }

class Torques : public Detached, public ::testing::WithParamInterface<TorqueCase> {};

TEST_P(Torques, MotorBrakeAndSlipFollowTheThrottleAndTheMotion) {
  const TorqueCase& c = GetParam();
  AICarHandler* h = Car();
  Run(0.5f);
  auto& cfg = h->Config;
  auto& in = h->Inputs;
  const float F = cfg.ForceAmount;
  engine::GameObject* car = h->gameObject();
  h->SelfRigidbody->SetVelocity(car->forward() * (c.speed / 2.23694f));
  in.Speed = c.speed;
  in.InputAcceleration = c.throttle;
  in.WantedRPM = c.rpmBefore * F;
  cfg.Slip = 1;
  h->UpdateVehicle();
  EXPECT_NEAR(in.WantedRPM, c.rpm * F, 1e-2f);
  EXPECT_EQ(in.InputBrake, c.brake);
  EXPECT_EQ(in.IsHandbrakeActive, c.handbrake);
  EXPECT_FLOAT_EQ(cfg.Slip, c.slip);
  const float wanted = in.WantedRPM;
  h->UpdateFrontWheels();
  for (auto& w : cfg.FrontWheels) {
    EXPECT_NEAR(w->motorTorque, wanted * 0.5f, 1e-2f);
    EXPECT_NEAR(w->brakeTorque, c.handbrake ? 0 : c.brake * F, 1e-2f);
    EXPECT_NEAR(w->forwardFriction.stiffness, cfg.ForwardStiffness / c.slip, 1e-4f);
    EXPECT_NEAR(w->sidewaysFriction.stiffness, cfg.SidewaysStiffness / c.slip, 1e-4f);
  }
  h->UpdateRearWheels();
  EXPECT_NEAR(cfg.RearWheels[0]->motorTorque, wanted, 1e-2f);
  EXPECT_NEAR(cfg.RearWheels[1]->motorTorque, wanted * (1 - c.brake), 1e-2f)
      << "a full brake leaves the second wheel none";
  for (auto& w : cfg.RearWheels) EXPECT_NEAR(w->brakeTorque, c.brake * F, 1e-2f);
  // Slip relaxes towards 1 per rear wheel: 0.2 % of the way while moving, 2 % when nearly stopped.
  float slip = c.slip;
  const float rate = c.handbrake ? 0 : c.speed > 1 ? 0.002f : 0.02f;
  for (int i = 0; i < 2; ++i) slip += ((c.handbrake ? 3.f : 1.f) - slip) * rate;
  EXPECT_NEAR(cfg.Slip, slip, 1e-5f);
  EXPECT_NEAR(cfg.RearWheels[1]->forwardFriction.stiffness, cfg.ForwardStiffness / slip, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Torques,
    ::testing::Values(TorqueCase{"PullingAway", 0, 1, 0, 0.1f, 0, 1, false},
                      TorqueCase{"BuildingUp", 10, 1, 0.5f, 0.55f, 0, 1, false},
                      TorqueCase{"BrakingForwardMotion", 20, -1, 0, -0.1f, 1, 0.35f, false},
                      TorqueCase{"BrakingBackwardMotion", -10, 0.5f, 0, 0.05f, 1, 0.35f, false},
                      TorqueCase{"ThrottleTurnsAround", 0.5f, -1, 0.5f, 0, 0, 1, false},
                      TorqueCase{"HandbrakeAtSpeed", 40, -1, 0, -0.1f, 1, 0.35f, true},
                      TorqueCase{"Coasting", 10, 0, 0.5f, 0, 0, 1, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Detached, SteeringTurnsAtFiftyDegreesASecondToNinetyPercentOfMaxSteer) {
  AICarHandler* h = Car();
  Run(0.2f);
  h->Inputs.InputHorizontal = 1;
  h->Inputs.SpeedPercent = 0.5f;
  for (auto& w : h->Config.FrontWheels) w->steerAngle = 0;
  h->UpdateFrontWheels();  // the step time of the last frame: 1/60 s
  for (auto& w : h->Config.FrontWheels) EXPECT_NEAR(w->steerAngle, 50.f / 60, 1e-3f);
  for (int i = 0; i < 60; ++i) h->UpdateFrontWheels();
  for (auto& w : h->Config.FrontWheels) EXPECT_NEAR(w->steerAngle, h->Config.MaxSteer * 0.9f, 1e-3f);
  h->Config.MaxSteerLimit = 0;  // a speed-dependent limit: (0.5 - 0.7) / 0.3 - 1 < 0 → 0
  for (int i = 0; i < 60; ++i) h->UpdateFrontWheels();
  for (auto& w : h->Config.FrontWheels) EXPECT_NEAR(w->steerAngle, 0, 1e-3f);
}

// Nosed up to a wall: the car backs off slowly for some seconds, then tries forward again.
TEST_F(Detached, ACarFacingAWallBacksOffSlowlyAndBriefly) {
  AICarHandler* h = Car();
  engine::GameObject* car = h->gameObject();
  auto* wall = e.CreateObject("Wall");
  wall->layer = engine::Layers::NameToLayer("Buildings");
  wall->SetPosition(car->position() + car->forward() * 6.f + Vec3(0, 1.5f, 0));
  wall->SetRotation(car->rotation());
  wall->AddComponent<engine::BoxCollider>()->SetSize({12, 3, 0.5f});
  const Vec3 from = car->position(), ahead = car->forward();
  float reversing = 0, longest = 0, fastest = 0, backed = 0;
  for (int i = 0; i < 12 * 60; ++i) {
    h->UpdateRaycasts();
    float d = 0;
    h->AIInputCalculation(car->position(), from + car->forward() * 60.f, d);
    h->UpdateVehicle();
    e.Frame(kDt);
    reversing = h->Inputs.WantToReverse ? reversing + kDt : 0;
    longest = std::max(longest, reversing);
    fastest = std::min(fastest, h->Inputs.Speed);
    backed = std::max(backed, glm::dot(from - car->position(), ahead));
  }
  EXPECT_GT(longest, 1) << "it did back off";
  EXPECT_LE(longest, 10.05f);
  EXPECT_GT(fastest, -8) << "mph: a crawl";
  EXPECT_LT(backed, 30) << "metres";
}

TEST_F(Detached, AFreeCarDrivesToAPointAndBrakesWhenItsPathIsEmpty) {
  AICarHandler* h = Car();
  engine::GameObject* car = h->gameObject();
  const Vec3 from = car->position();
  // Drive it by hand for 3 s towards a point 60 m ahead and 20 m to the right.
  for (int i = 0; i < 180; ++i) {
    float d = 0;
    h->AIInputCalculation(car->position(), from + Vec3(20, 0, 60), d);
    h->UpdateVehicle();
    e.Frame(kDt);
  }
  EXPECT_GT(h->Inputs.Speed, 10) << "mph";
  EXPECT_GT(car->position().z - from.z, 10);
  EXPECT_GT(car->position().x - from.x, 0.5f) << "it turned right";
  EXPECT_GT(car->up().y, 0.95f) << "upright";
  // An empty waypoint list is never indexed: the car brakes and waits.
  h->PathData.GeneratedPath.clear();
  h->PathData.HasPathGenerated = true;
  h->PathData.Path = nullptr;
  Run(4);
  EXPECT_FALSE(m->CarObjects[0].IsOnRoad) << "waits for the far rule";
  EXPECT_LT(glm::length(h->SelfRigidbody->velocity()), 0.6f);
  EXPECT_FALSE(h->PathData.HasReachedDestination);
  player->SetPosition({1000, 0, 1000});
  Run(6);  // the off-lane distance check comes every 5 s
  EXPECT_TRUE(m->CarObjects[0].IsOnRoad) << "back on its lane once nobody is near";
}

}  // namespace
}  // namespace test
