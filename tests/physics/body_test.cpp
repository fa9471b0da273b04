// Rigid bodies: falling and resting, constraints, kinematic motion, forces, sleep, and bodies
// assembled from colliders at run time.
#include "engine/core/log.h"
#include "engine/core/mesh_filter.h"
#include "physics_fixture.h"

using namespace engine;

namespace test {
namespace {

struct RestCase {
  const char* name;
  int shape;  // 0 box, 1 sphere, 2 capsule lying along X
  bool meshGround;
  // Expected height of the object's centre when the ground's top is at y = 0. It is 0.5
  // throughout: half the unit box, or the radius of the sphere and of the lying capsule.
  float restHeight;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the struct's raw bytes.
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class RestsOnGround : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestsOnGround, FallsAndComesToRestAtItsHalfHeight) {
  const RestCase& c = GetParam();
  if (c.meshGround) {
    auto* g = e.CreateObject("Plane");
    g->SetLocalScale({20, 1, 20});  // the built-in plane is 10 x 10
    g->AddComponent<MeshFilter>()->mesh = "plane";
    g->AddComponent<MeshCollider>();
  } else {
    Ground();
  }
  auto* g = e.CreateObject("Faller");
  g->SetPosition({0, 3, 0});
  if (c.shape == 0) g->AddComponent<BoxCollider>();
  if (c.shape == 1) g->AddComponent<SphereCollider>();
  if (c.shape == 2) {
    auto* cap = g->AddComponent<CapsuleCollider>();
    // Lying along X, the capsule touches the ground with its side, so it rests at its radius and
    // not at half its length.
    cap->SetDirection(0);
  }
  auto* rb = g->AddComponent<Rigidbody>();
  // Free fall for 0.3 s covers about 0.44 m, so the body should be near y = 2.56, still well clear
  // of the ground.
  Run(0.3f);
  EXPECT_LT(g->position().y, 3.f) << "falls";
  Run(3);
  EXPECT_NEAR(g->position().y, c.restHeight, 0.03f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05f);
}

// The lambda turns each case name into a test name suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, RestsOnGround,
                         ::testing::Values(RestCase{"BoxOnBox", 0, false, 0.5f},
                                           RestCase{"SphereOnBox", 1, false, 0.5f},
                                           RestCase{"CapsuleOnBox", 2, false, 0.5f},
                                           RestCase{"BoxOnMesh", 0, true, 0.5f},
                                           RestCase{"SphereOnMesh", 1, true, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ScaleAppliesToShapes) {
  Ground();
  auto* g = Box("Tall", {0, 5, 0});
  g->SetLocalScale({1, 3, 1});
  Run(3);
  // A unit box scaled by 3 in height has a half-height of 1.5. If the shape ignored the scale, it
  // would settle at 0.5.
  EXPECT_NEAR(g->position().y, 1.5f, 0.03f);
  EXPECT_NEAR(g->GetComponent<BoxCollider>()->bounds().size().y, 3, 0.01f);
}

TEST_F(PhysicsTest, FrozenConstraintsHoldUntilReleased) {
  Ground();
  auto* g = Box("Frozen", {0, 5, 0});
  auto* rb = g->GetComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  // The freeze has to stop this push as well as gravity. Unhindered, 50 m/s would carry the box
  // about 50 m during the run.
  rb->AddForce({50, 0, 0}, ForceMode::VelocityChange);
  Run(1);
  EXPECT_NEAR(g->position().y, 5, 1e-4f);
  EXPECT_NEAR(g->position().x, 0, 1e-4f);

  // Only height frozen: it slides sideways but does not fall.
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  rb->SetVelocity({3, -5, 0});
  // The frozen axis is dropped by the setter itself: no frame has run since the -5 was passed in.
  EXPECT_FLOAT_EQ(rb->velocity().y, 0);
  Run(1);
  EXPECT_NEAR(g->position().y, 5, 1e-4f);
  EXPECT_NEAR(g->position().x, 3, 0.1f);

  // Released 4.5 m above its resting height, the box needs just under 1 s to land, which leaves
  // about 2 s to settle.
  rb->SetConstraints(RigidbodyConstraints::None);
  Run(3);
  EXPECT_NEAR(g->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, GravityOffAndTimeScaleZeroHoldABody) {
  auto* a = Box("NoGravity", {0, 10, 0});
  a->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto* b = Box("Falls", {5, 10, 0});
  Run(1);
  EXPECT_NEAR(a->position().y, 10, 1e-4f);
  // The tolerance covers stepping error. The formula gives a fall of 4.905 m, while 50 steps of
  // 0.02 s that update speed before position give 9.81 * 0.0004 * 1275, about 5.0 m.
  EXPECT_NEAR(b->position().y, 10 - 0.5f * 9.81f, 0.15f);
  Time::SetTimeScale(0);
  float y = b->position().y;
  Run(1);
  // Compared exactly, because with time stopped not even a tiny step may be simulated.
  EXPECT_EQ(b->position().y, y);
  // The scale is set through the Time class and not on this test's engine, so it is put back
  // rather than left at 0.
  Time::SetTimeScale(1);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  Vec3 input;
  Vec3 velocityAfterOneStep;  // mass 2, no gravity, one 0.02 s step
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class Forces : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, ModesChangeVelocityByTheirRule) {
  const ForceCase& c = GetParam();
  auto* g = Box("Body", {0, 0, 0});
  auto* rb = g->GetComponent<Rigidbody>();
  rb->SetMass(2);
  rb->SetUseGravity(false);
  // The force is queued before the single frame, so the velocity read afterwards shows what
  // exactly one step made of it.
  rb->AddForce(c.input, c.mode);
  e.Frame(0.02f);
  EXPECT_NEAR(rb->velocity().x, c.velocityAfterOneStep.x, 1e-3f);
}

// With mass 2 and a 0.02 s step, Force gives 100 / 2 * 0.02 = 1 and Acceleration 100 * 0.02 = 2,
// as mass drops out. Impulse gives 4 / 2 = 2 without the time factor, and VelocityChange is added
// as it is, 4.
INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, {100, 0, 0}, {1, 0, 0}},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, {100, 0, 0}, {2, 0, 0}},
                                           ForceCase{"Impulse", ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, {4, 0, 0}, {4, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ForceAtAnOffsetPointSpinsTheBody) {
  auto* g = Box("Body", {0, 0, 0});
  auto* rb = g->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->AddForceAtPosition({0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);  // push +Z at the right edge
  // The torque is offset x force: (1, 0, 0) x (0, 0, 10) = (0, -10, 0), hence a negative Y spin.
  // No frame runs in this test, so an impulse must change both velocities at once.
  EXPECT_LT(rb->angularVelocity().y, 0);  // turns left, about -Y
  Vec3 right = rb->GetPointVelocity({1, 0, 0}), left = rb->GetPointVelocity({-1, 0, 0});
  // A point's velocity is the body's own plus spin x offset. The spin about -Y adds to Z on the
  // right side and takes the same amount away on the left.
  EXPECT_GT(right.z, left.z);
  // The offset does not weaken the push: 10 units of impulse on the default mass of 1 still give
  // 10 m/s.
  EXPECT_NEAR(rb->velocity().z, 10, 1e-3f);
}

TEST_F(PhysicsTest, DragSlowsABodyDown) {
  auto* g = Box("Body", {0, 0, 0});
  auto* rb = g->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetDrag(1);
  rb->SetVelocity({10, 0, 0});
  // About 3.72 m/s should be left. Multiplying by 1 - 0.02 per step would leave about 3.64,
  // outside the tolerance, so the check tells the two drag formulas apart.
  Run(1);
  // 50 steps of 1 / (1 + 0.02) each.
  EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 / 1.02f, 50), 0.05f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsMovesAndPushesOthers) {
  Ground();
  auto* pusher = Box("Pusher", {-3, 0.5f, 0});
  auto* k = pusher->GetComponent<Rigidbody>();
  k->SetIsKinematic(true);
  auto* crate = Box("Crate", {0, 0.5f, 0});
  Run(0.5f);
  EXPECT_NEAR(pusher->position().y, 0.5f, 1e-4f) << "no gravity on a kinematic body";
  for (int i = 0; i < 100; ++i) {
    // Each target is taken from the position reached in the last frame, so a move that was not
    // carried out would show as a shortfall. 100 moves of 0.05 m lead from x = -3 to 2.
    k->MovePosition(pusher->position() + Vec3(0.05f, 0, 0));
    e.Frame(0.02f);
  }
  EXPECT_NEAR(pusher->position().x, 2, 1e-3f);
  // Unit boxes touch when their centres are 1 m apart, so a pusher at x = 2 puts the crate near 3.
  // The limit of 2.5 allows for some overlap.
  EXPECT_GT(crate->position().x, 2.5f);
}

// A kinematic body left standing rests in Bullet (traffic queues, parked cars): it still holds up
// what falls on it, reads no left-over speed, moving its object wakes it to push what is in its way,
// and it falls once it turns dynamic.
TEST_F(PhysicsTest, StillKinematicBodyHoldsWhatFallsAndWakesWhenItsObjectMoves) {
  Ground();
  auto* platform = Box("Platform", {0, 1, 0}, Vec3(4, 1, 4));
  auto* k = platform->GetComponent<Rigidbody>();
  k->SetIsKinematic(true);
  auto* crate = Box("Crate", {0, 4, 0});
  Run(1.5f);
  // The platform is 1 m thick around y = 1, so its top is at 1.5 and a unit crate on it has its
  // centre at 2.
  EXPECT_NEAR(crate->position().y, 2, 0.05f) << "landed on the platform's top";
  auto* block = Box("Block", {4, 0.5f, 0});
  // 60 moves of 0.05 m take the platform's right edge from x = 2 to 5. The block's left face
  // starts at 3.5, so it is pushed until its centre is near 5.5.
  for (int i = 0; i < 60; ++i) {
    platform->SetPosition(platform->position() + Vec3(0.05f, 0, 0));
    e.Frame(0.02f);
  }
  // The object was moved through its position, so the body's speed has to be derived from that:
  // 0.05 m per 0.02 s is 2.5 m/s.
  EXPECT_NEAR(k->velocity().x, 2.5f, 0.05f);
  EXPECT_GT(block->position().x, 5) << "pushed by the platform once it moved";
  Run(0.1f);
  EXPECT_EQ(k->velocity(), Vec3(0)) << "a platform that stopped moves nothing";
  EXPECT_FALSE(k->IsSleeping());
  auto* lift = Box("Lift", {-6, 3, 0});  // nothing touches it to wake it
  lift->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Run(0.5f);
  // The earlier run lets the lift come to rest first. Half a second of free fall is then about 1.2
  // m, from y = 3 to below 2.
  lift->GetComponent<Rigidbody>()->SetIsKinematic(false);
  Run(0.5f);
  EXPECT_LT(lift->position().y, 2) << "a resting kinematic body turned dynamic falls";
}

TEST_F(PhysicsTest, MovingADynamicObjectTeleportsItsBody) {
  auto* g = Box("Body", {0, 0, 0});
  auto* rb = g->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  Run(0.5f);
  // The jump must not be turned into speed, unlike for a kinematic body. The box keeps its 1 m/s
  // and covers another 0.5 m from x = 100.
  g->SetPosition({100, 0, 0});
  Run(0.5f);
  EXPECT_NEAR(g->position().x, 100.5f, 0.02f);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
}

TEST_F(PhysicsTest, SleepHoldsUntilWokenOrTouched) {
  Ground();
  auto* g = Box("Prop", {0, 0.5f, 0});
  auto* rb = g->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  rb->Sleep();
  Run(1);
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  rb->Sleep();
  // A body dropped on it wakes it up.
  Box("Hammer", {0, 3, 0});
  // The hammer falls 1.5 m before its underside meets the prop's top at y = 1, which takes about
  // 0.55 s, so the touch lies well within this run.
  Run(1);
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsTest, RigidbodyAddedLaterGathersTheObjectsColliders) {
  Ground();
  auto* car = e.CreateObject("Car");
  car->SetPosition({0, 5, 0});
  car->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
  auto* roof = e.CreateObject("Roof", car);
  roof->SetLocalPosition({0, 1, 0});
  roof->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
  Run(0.1f);
  int statics = world().bulletObjectCount();
  // The ground and the two box colliders: without a Rigidbody each collider is a static object of
  // its own.
  EXPECT_EQ(statics, 3);
  EXPECT_EQ(car->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);

  auto* rb = car->AddComponent<Rigidbody>();
  EXPECT_EQ(world().bulletObjectCount(), 2) << "ground + one body holding both colliders";
  EXPECT_EQ(roof->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  // Volume-weighted centre: 8 m³ at 0 and 4 m³ at 1 m up.
  EXPECT_NEAR(rb->centerOfMass().y, 1.f / 3, 1e-4f);
  Run(3);
  EXPECT_NEAR(car->position().y, 0.5f, 0.03f);
  // The roof has no body of its own. It follows as a child, 1 m above the car, and its collider's
  // bounds must follow too.
  EXPECT_NEAR(roof->position().y, 1.5f, 0.03f);
  EXPECT_NEAR(roof->GetComponent<BoxCollider>()->bounds().center.y, 1.5f, 0.03f);

  // Taking the body away leaves the colliders static where they are.
  e.Destroy(rb);
  e.Frame(0.02f);
  // The shared body is gone and each of its two colliders is a separate static object again, next
  // to the ground.
  EXPECT_EQ(world().bulletObjectCount(), 3);
  EXPECT_EQ(roof->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, CenterOfMassCanBeMoved) {
  auto* g = Box("Body", {0, 0, 0}, {2, 1, 4});
  auto* rb = g->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetCenterOfMass({0, -0.5f, 0});
  EXPECT_EQ(rb->centerOfMass(), Vec3(0, -0.5f, 0));
  // The centre is given in the object's local space. With the object at the origin, the world
  // value is the same.
  EXPECT_NEAR(rb->worldCenterOfMass().y, -0.5f, 1e-5f);
  e.Frame(0.02f);
  EXPECT_NEAR(g->position().y, 0, 1e-5f) << "moving the centre does not move the object";
  // A push at the object's origin now sits above the centre and tips the body.
  rb->AddForceAtPosition({0, 0, 10}, g->position(), ForceMode::Impulse);
  // The origin is now 0.5 above the centre, so the torque is (0, 0.5, 0) x (0, 0, 10) = (5, 0, 0),
  // a spin about X. With the old centre the push would cause no spin.
  EXPECT_GT(std::abs(rb->angularVelocity().x), 0.1f);
  // Resetting goes back to the centre worked out from the colliders, which for one centred box is
  // the origin.
  rb->ResetCenterOfMass();
  EXPECT_NEAR(rb->centerOfMass().y, 0, 1e-5f);
}

TEST_F(PhysicsTest, BadSettingsAreLoggedAndIgnored) {
  auto* rb = Box("Body", {0, 0, 0})->GetComponent<Rigidbody>();
  rb->SetMass(-1);
  EXPECT_EQ(rb->mass(), 1);
  EXPECT_TRUE(Log::Contains("mass must be above 0"));
  rb->SetVelocity({NAN, 0, 0});
  EXPECT_TRUE(Log::Contains("velocity is not a number"));
  // NaN compares unequal to everything, itself included, so this also shows that no NaN was
  // stored.
  EXPECT_EQ(rb->velocity(), Vec3(0));
}

}  // namespace
}  // namespace test
