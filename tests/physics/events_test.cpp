// Trigger and collision callbacks: once per pair, both sides, with kinematic bodies, with the
// layer matrix and collision detection switches, and with objects destroyed on the way.
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "physics_fixture.h"

using namespace engine;

namespace test {
namespace {

// Counts whole journal lines of the form "label.event:tag". The label names the probe that heard
// the event and the tag belongs to the other object, which shows as "Untagged" if none was set.
size_t Count(const std::vector<std::string>& j, const std::string& line) {
  return static_cast<size_t>(std::count(j.begin(), j.end(), line));
}

struct PassCase {
  const char* name;
  bool kinematicMover;  // moved by MovePosition instead of by its velocity
  bool triggerOnMover;  // the mover carries the trigger, the zone is a plain static box
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// Runs the same pass for both ways of moving and for the trigger on either side, so all four cases
// must leave the same journal.
class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerPass, EnterAndExitFireOnceEachOnBothSides) {
  const PassCase& c = GetParam();
  auto* zone = e.CreateObject("Zone");
  zone->tag = "Zone";
  zone->SetPosition({0, 0, 0});
  auto* zoneBox = zone->AddComponent<BoxCollider>();
  zoneBox->SetSize({2, 2, 2});
  // Exactly one of the two colliders is a trigger in each case. With none, the pair would collide
  // and write hits instead.
  zoneBox->SetIsTrigger(!c.triggerOnMover);
  zone->AddComponent<PhysicsProbe>()->label = "zone";

  auto* mover = e.CreateObject("Ball");
  mover->tag = "Ball";
  mover->SetPosition({-5, 0, 0});
  mover->AddComponent<SphereCollider>()->SetIsTrigger(c.triggerOnMover);
  auto* rb = mover->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetIsKinematic(c.kinematicMover);
  mover->AddComponent<PhysicsProbe>()->label = "ball";
  if (!c.kinematicMover) rb->SetVelocity({5, 0, 0});

  for (int i = 0; i < 100; ++i) {  // 2 s: in at about 0.5 s, out at about 1.5 s
    // 0.1 m per 0.02 s frame equals the 5 m/s of the dynamic mover, so both kinds follow the same
    // timetable.
    if (c.kinematicMover) rb->MovePosition(mover->position() + Vec3(0.1f, 0, 0));
    e.Frame(0.02f);
    // After 51 frames the ball is at about x = -5 + 5.1 = 0.1. Zone and ball overlap while its
    // centre is between -1.5 and 1.5, so it is deep inside here.
    if (i == 50) {
      EXPECT_EQ(Count(Journal(), "zone.enter:Ball"), 1u) << "inside at 1 s";
      EXPECT_EQ(Count(Journal(), "zone.exit:Ball"), 0u);
    }
  }
  EXPECT_GT(mover->position().x, 4.f) << "a trigger does not stop anything";
  auto j = Journal();
  EXPECT_EQ(Count(j, "zone.enter:Ball"), 1u);
  EXPECT_EQ(Count(j, "ball.enter:Zone"), 1u);
  EXPECT_EQ(Count(j, "zone.exit:Ball"), 1u);
  EXPECT_EQ(Count(j, "ball.exit:Zone"), 1u);
  // The total rules out extra entries that the four counts would miss, such as a hit or an event
  // under another tag.
  EXPECT_EQ(j.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerPass,
                         ::testing::Values(PassCase{"DynamicThroughStaticTrigger", false, false},
                                           PassCase{"KinematicThroughStaticTrigger", true, false},
                                           PassCase{"DynamicTriggerThroughStaticBox", false, true},
                                           PassCase{"KinematicTriggerThroughStaticBox", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, StaticAgainstStaticNeverTriggers) {
  auto* a = e.CreateObject("A");
  a->AddComponent<BoxCollider>()->SetIsTrigger(true);
  a->AddComponent<PhysicsProbe>();
  // Both boxes sit at the origin and overlap fully, so the lack of a Rigidbody on either side is
  // what keeps the journal empty.
  e.CreateObject("B")->AddComponent<BoxCollider>();
  Run(0.5f);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(PhysicsTest, CollisionEnterReportsRelativeSpeedAndContact) {
  auto* ground = Ground();
  ground->AddComponent<PhysicsProbe>()->label = "ground";
  auto* ball = e.CreateObject("Ball");
  ball->tag = "Ball";
  ball->SetPosition({0, 1.75f, 0});  // falls 1.25 m before touching: about 4.95 m/s
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  auto* probe = ball->AddComponent<PhysicsProbe>();
  probe->label = "ball";
  Run(3);  // lands and comes to rest: still one enter per side
  auto j = Journal();
  EXPECT_EQ(Count(j, "ball.hit:Ground"), 1u);
  EXPECT_EQ(Count(j, "ground.hit:Ball"), 1u);
  // An assert and not an expect, because the next line indexes the vector and must not run when it
  // is empty.
  ASSERT_EQ(probe->collisions.size(), 1u);
  const Collision& c = probe->collisions[0];
  // The speed has to be the one from before the contact is solved, as a ball that has landed has
  // almost none left. The tolerance allows for more than one step of gravity, about 0.2 m/s.
  EXPECT_NEAR(glm::length(c.relativeVelocity), std::sqrt(2 * 9.81f * 1.25f), 0.35f);
  EXPECT_LT(c.relativeVelocity.y, 0) << "the ball moved down relative to the ground";
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.1f);
  EXPECT_NEAR(c.contacts[0].point.x, 0, 0.05f);
  EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "normals point from the other collider towards this one";
  EXPECT_EQ(c.gameObject, ground);
  auto* groundProbe = ground->GetComponent<PhysicsProbe>();
  ASSERT_EQ(groundProbe->collisions.size(), 1u);
  // The ground hears of the same contact from its own side, so both the normal and the relative
  // velocity are reversed.
  EXPECT_LT(groundProbe->collisions[0].contacts[0].normal.y, -0.9f);
  EXPECT_GT(groundProbe->collisions[0].relativeVelocity.y, 0);
}

TEST_F(PhysicsTest, DetectCollisionsOffStopsContacts) {
  Ground()->AddComponent<PhysicsProbe>()->label = "ground";
  auto* ball = Box("Ball", {0, 2, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetDetectCollisions(false);
  // The length of this run and the height of the second floor belong together. In 1.5 s the box
  // falls about 11 m to y = -9, so its underside is still just above the floor put at -10. A
  // longer run would carry it past that floor before contacts come back on.
  Run(1.5f);
  EXPECT_LT(ball->position().y, -1) << "falls through";
  EXPECT_TRUE(Journal().empty());
  // Switched back on, it lands on a floor below.
  Ground(-10);
  rb->SetDetectCollisions(true);
  Run(3);
  EXPECT_NEAR(ball->position().y, -9.5f, 0.05f);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
  int player = Layers::NameToLayer("Player"), road = Layers::NameToLayer("Road");
  world().IgnoreLayerCollision(player, road);
  // Asked with the layers swapped: the setting belongs to the pair, not to an order.
  EXPECT_TRUE(world().GetIgnoreLayerCollision(road, player));
  auto* ground = Ground();
  // The layer is changed after the collider was made, so the world has to take it from the object
  // later and not just at creation.
  ground->layer = road;
  auto* bike = Box("Bike", {0, 2, 0});
  bike->layer = player;
  // Stays on layer 0 as the control: it must land on the same ground that the bike falls through.
  auto* crate = Box("Crate", {3, 2, 0});
  Run(2);
  EXPECT_LT(bike->position().y, -1);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.03f);
  // Changing the matrix at run time takes effect on resting pairs too.
  world().IgnoreLayerCollision(0, road);
  Run(1);
  EXPECT_LT(crate->position().y, 0);
  // Pairs that were not named keep colliding.
  EXPECT_FALSE(world().GetIgnoreLayerCollision(0, 0));
  // Layer 40 is outside the range, so the call must be logged.
  world().IgnoreLayerCollision(40, 0);
  EXPECT_TRUE(Log::Contains("layers must be 0..31"));
}

// Destroys its own object when it hears anything.
class SelfDestruct : public PhysicsProbe {
  LS_COMPONENT(SelfDestruct)
 public:
  void OnTriggerEnter(Collider& other) override {
    // The entry is written first, while the object is still whole. The test counts these lines to
    // see that each object was heard before it went.
    PhysicsProbe::OnTriggerEnter(other);
    engine::Destroy(gameObject());
  }
  void OnCollisionEnter(const Collision& c) override {
    PhysicsProbe::OnCollisionEnter(c);
    // Destroys the object while its own callback is still running, so this has to stay the last
    // statement: nothing of the component may be used after it. The world must cope with the
    // object vanishing in the middle of its event handling.
    gameObject()->engine().DestroyImmediate(gameObject());
  }
  static void Describe(TypeBuilder<SelfDestruct>&) {}
};
LS_DEFINE_COMPONENT(SelfDestruct)

TEST_F(PhysicsTest, DestroyedObjectLeavesTheWorldAndHearsNothingMore) {
  auto* zone = e.CreateObject("Zone");
  zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
  zone->AddComponent<PhysicsProbe>()->label = "zone";
  auto* ball = e.CreateObject("Ball");
  ball->tag = "Ball";
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>()->SetUseGravity(false);
  ball->AddComponent<PhysicsProbe>()->label = "ball";
  Run(0.1f);
  EXPECT_EQ(Count(Journal(), "zone.enter:Ball"), 1u);
  int objects = world().bulletObjectCount();
  // A Ref turns false when its component is destroyed, where a plain pointer would be left
  // dangling.
  Ref<Rigidbody> ref = ball->GetComponent<Rigidbody>();
  e.Destroy(ball);  // outside a frame: at once
  EXPECT_FALSE(ref);
  EXPECT_EQ(world().bulletObjectCount(), objects - 1);
  EXPECT_EQ(world().bodyCount(), 0);
  // Checked before another frame runs, so the exit must be reported by the destruction itself and
  // not by the next step.
  EXPECT_EQ(Count(Journal(), "zone.exit:Ball"), 1u) << "leaving by destruction counts as leaving";
  Run(0.5f);
  auto j = Journal();
  // The three are the enter on each side and the zone's exit. The ball is being destroyed and
  // hears no exit of its own.
  EXPECT_EQ(j.size(), 3u) << "nothing after the exit";
  EXPECT_EQ(j.back(), "zone.exit:Ball");
}

TEST_F(PhysicsTest, CallbacksMayDestroyTheirObjects) {
  Ground();
  auto* zone = e.CreateObject("Zone");
  zone->SetPosition({3, 3, 0});
  auto* zoneBox = zone->AddComponent<BoxCollider>();
  // The zone reaches from x = -7 to 13 and from y = 2.75 to 3.25. It spans all four columns, below
  // the falling boxes and above the hitters.
  zoneBox->SetSize({20, 0.5f, 2});
  zoneBox->SetIsTrigger(true);
  for (int i = 0; i < 4; ++i) {
    // The columns are 2 m apart, so the unit boxes never touch each other. Start heights differ by
    // only 0.01 m, which brings the four entries close together in time, so objects vanish while
    // others are still being handled.
    auto* g = Box("Falling" + std::to_string(i), {i * 2.f, 5 + i * 0.01f, 0});
    g->AddComponent<SelfDestruct>()->label = "crate";
    auto* h = Box("Hitter" + std::to_string(i), {i * 2.f, 1, 0});
    h->AddComponent<SelfDestruct>()->label = "hitter";
  }
  Run(3);
  EXPECT_EQ(Count(Journal(), "crate.enter:Untagged"), 4u) << "each heard the zone, then went";
  // The hitters fall only 0.5 m and are gone before the crates reach the zone, so the ground is
  // all they hit.
  EXPECT_EQ(Count(Journal(), "hitter.hit:Ground"), 4u);
  EXPECT_EQ(world().bodyCount(), 0);
  EXPECT_EQ(world().bulletObjectCount(), 2);  // ground and zone
}

TEST_F(PhysicsTest, DisablingAColliderInsideATriggerExits) {
  auto* zone = e.CreateObject("Zone");
  zone->tag = "Zone";
  zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
  zone->AddComponent<PhysicsProbe>()->label = "zone";
  auto* ball = e.CreateObject("Ball");
  ball->tag = "Ball";
  auto* col = ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>()->SetUseGravity(false);
  ball->AddComponent<PhysicsProbe>()->label = "ball";
  Run(0.1f);
  // Switching the collider off must report the exit at once, as no frame runs before the check.
  col->SetEnabled(false);
  EXPECT_EQ(Count(Journal(), "zone.exit:Ball"), 1u);
  col->SetEnabled(true);
  Run(0.1f);
  // The journal covers the whole test, so 2 means one new enter after the collider came back,
  // although the ball never moved.
  EXPECT_EQ(Count(Journal(), "zone.enter:Ball"), 2u);
  EXPECT_EQ(Count(Journal(), "ball.enter:Zone"), 2u);
}

TEST_F(PhysicsTest, CallbacksReachTheBodysObjectFromChildColliders) {
  Ground();
  auto* car = e.CreateObject("Car");
  car->SetPosition({0, 3, 0});
  // The body is added before there is any collider. The bumper's box, created later on a child,
  // has to join it.
  car->AddComponent<Rigidbody>();
  car->AddComponent<PhysicsProbe>()->label = "car";
  auto* bumper = e.CreateObject("Bumper", car);
  bumper->AddComponent<BoxCollider>();
  bumper->AddComponent<PhysicsProbe>()->label = "bumper";
  Run(2);
  EXPECT_EQ(Count(Journal(), "car.hit:Ground"), 1u);
  // The object holding the collider hears the hit as well as the one holding the body, once each.
  EXPECT_EQ(Count(Journal(), "bumper.hit:Ground"), 1u);
}

TEST_F(PhysicsTest, ComponentsOutliveARemovedWorld) {
  Ground();
  auto* ball = Box("Ball", {0, 2, 0});
  Run(0.2f);
  // The components stay alive without their world, so they must not go on using what belonged to
  // it.
  e.RemoveSystem(&world());
  EXPECT_EQ(PhysicsWorld::Find(e), nullptr);
  Run(0.2f);  // nothing simulates, nothing breaks
  // Switching a component off and on again puts it into a new world.
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetEnabled(false);
  rb->SetEnabled(true);
  // Find returned null above, so enabling the body must have created a new world. The assert
  // guards the world() calls that follow.
  ASSERT_NE(PhysicsWorld::Find(e), nullptr);
  // Only the ball was switched off and on, and the ground has no Rigidbody to count.
  EXPECT_EQ(world().bodyCount(), 1);
  e.DestroyImmediate(ball);
  // Destroying the ball has to take its body out of the new world, not the removed one.
  EXPECT_EQ(world().bodyCount(), 0);
}

}  // namespace
}  // namespace test
