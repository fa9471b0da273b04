// Static colliders in bulk: adding many in one place stays cheap (static ones are never weighed
// against each other), and they still meet bodies, moving or resting, added before or after them.
// Bodies that detect no collisions, parked together, are not weighed either, yet casts see them.
#include <algorithm>

#include "engine/physics/physics.h"
#include "physics_fixture.h"

using namespace engine;

namespace test {
namespace {

size_t Count(const std::vector<std::string>& journal, const std::string& line) {
  return static_cast<size_t>(std::count(journal.begin(), journal.end(), line));
}

TEST_F(PhysicsTest, StaticCollidersInOnePlaceAreNeverWeighedAgainstEachOther) {
  for (int i = 0; i < 2000; ++i) Box("Prop", {0, 0, 0}, Vec3(1), false);
  Run(0.1f);
  EXPECT_EQ(world().bulletObjectCount(), 2000);
  EXPECT_EQ(world().pairCheckCount(), 0);  // not one of the two million pairs

  // A body dropped on the pile still lands on it.
  auto* box = Box("Crate", {0, 3, 0});
  Run(2);
  EXPECT_NEAR(box->position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, StaticCollidersStayOffBulletsStepListYetMeetCastsBodiesAndTriggers) {
  Ground();
  auto* zone = e.CreateObject("Zone");
  zone->SetPosition({0, 1, 0});
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->SetSize(Vec3(4));
  trigger->SetIsTrigger(true);
  zone->AddComponent<PhysicsProbe>()->label = "zone";
  auto* wall = Box("Wall", {10, 1, 0}, {1, 2, 4}, false);
  auto* crate = Box("Crate", {0, 3, 0});
  crate->tag = "Crate";
  crate->AddComponent<PhysicsProbe>()->label = "crate";
  Run(2);
  EXPECT_EQ(world().steppedObjectCount(), 1) << "only the crate is walked every step";
  EXPECT_EQ(world().bulletObjectCount(), 4);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f) << "rests on the ground";
  EXPECT_EQ(Count(Journal(), "zone.enter:Crate"), 1u);
  EXPECT_EQ(Count(Journal(), "crate.hit:Ground"), 1u);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.point.y, 2, 1e-3f) << "the wall's top";
  e.Destroy(wall);
  e.Destroy(zone);
  EXPECT_EQ(world().bulletObjectCount(), 2);
  ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.point.y, 0, 1e-3f) << "the ground, now the wall is gone";
}

TEST_F(PhysicsTest, StaticCollidersAddedLaterMeetRestingAndSleepingBodies) {
  Ground();
  auto* ball = e.CreateObject("Ball");
  ball->tag = "Ball";
  ball->SetPosition({0, 0.5f, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
  auto* rb = ball->AddComponent<Rigidbody>();
  Run(1);
  rb->Sleep();
  Run(0.1f);

  auto* zone = e.CreateObject("Zone");
  zone->SetPosition({0, 1, 0});
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->SetSize(Vec3(4));
  trigger->SetIsTrigger(true);
  zone->AddComponent<PhysicsProbe>()->label = "zone";
  auto* wall = Box("Wall", {3, 1, 0}, {1, 2, 4}, false);
  Run(0.1f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"zone.enter:Ball"}));

  // A moved static collider pairs anew: the wall pushed through the ball's place meets it.
  wall->AddComponent<PhysicsProbe>()->label = "wall";
  wall->SetPosition({0, 1, 0});
  Run(0.1f);
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "wall.hit:Ball"), Journal().end());
}

TEST_F(PhysicsTest, BodiesDetectingNoCollisionsInOnePlaceAreNeverWeighed) {
  // Far traffic: kinematic bodies switched off and parked on one spot, moved there one by one.
  std::vector<Rigidbody*> parked;
  for (int i = 0; i < 2000; ++i) {
    auto* car = Box("Car", {float(i % 50) * 4, 0.5f, float(i / 50) * 4});
    auto* rb = car->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetDetectCollisions(false);
    parked.push_back(rb);
  }
  Run(0.02f);
  const long long before = world().pairCheckCount();
  for (Rigidbody* rb : parked) rb->gameObject()->SetPosition({0, -100, 0});
  Run(0.1f);
  EXPECT_EQ(world().pairCheckCount() - before, 0);  // not one of the two million pairs

  // Casts still hit them, and one switched back on collides again.
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, -90, 0}, {0, -1, 0}, hit, 20));
  auto* floor = Box("Floor", {0, -120, 0}, {20, 1, 20}, false);
  (void)floor;
  Rigidbody* woken = parked.front();
  woken->SetIsKinematic(false);
  woken->SetDetectCollisions(true);
  woken->gameObject()->SetPosition({0, -117, 0});
  Run(2);
  EXPECT_NEAR(woken->gameObject()->position().y, -119, 0.05f);
}

}  // namespace
}  // namespace test
