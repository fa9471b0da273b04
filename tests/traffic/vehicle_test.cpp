// The traffic vehicle: hits, damage, effects, hazard lights, the spark pool, leaving the lane by
// hit mode and being put back by the far rule.
#include "traffic_fixture.h"

namespace test {
namespace {

using game::ActionWhenHit;
using game::AICarHandler;

// Puts a single vehicle on a one-lane map, hits, shoots, burns or knocks it, and checks what
// becomes of it. OneVehicle builds the map and sets m and player, so it comes before anything that
// reads either. Tests then call the handler directly, with collisions made by Hit, or run engine
// frames where a timer or the manager's step has to act. Results are read in three places: the
// handler (health, effects, hazards), the manager's CarObjects entry (on or off the road) and the
// lane's record (calculation mode).
class VehicleTest : public TrafficTest {
 protected:
  // One vehicle on a straight lane, driving, 0.2 s after its spawn (so its impact timer has run).
  AICarHandler* OneVehicle(ActionWhenHit mode) {
    m = Manager({{{{0, 0, 0}, {0, 0, 200}, {}, {}}}});
    m->TrafficActionWhenHit = mode;
    m->SetActiveMap(0);
    // Halfway along the 200 long lane, so no point of it is more than 100 away; tests of the far
    // rule move the player to z 5000.
    player = Player({0, 0, 100});
    m->AddMonitoredTransform(player);
    SpawnUntil(m, 1);
    Run(0.2f);
    return m->CarObjects[0].CarHandler.get();
  }
  // The velocity lies along x alone, so its length is the speed itself. The contact point is fixed
  // at (3, 1, 40), where the tests look for the spark and the sound.
  engine::Collision Hit(engine::GameObject* other, float speed) {
    engine::Collision c;
    c.gameObject = other;
    c.relativeVelocity = {speed, 0, 0};
    c.contacts.push_back({{3, 1, 40}, {0, 1, 0}, 0});
    return c;
  }
  // Lit and unlit lamps are told apart by where the two objects stand, not by active flags, so
  // both must be at the positions kept for the lit state.
  bool LitShowing(AICarHandler* h) {
    return h->HazardsActiveTransform->localPosition() == h->HazardsActivePos &&
           h->HazardsDisabledTrasform->localPosition() == h->HazardsDisabledPos;
  }
  TrafficLaneManager* m = nullptr;
  engine::GameObject* player = nullptr;
};

// Mode, byPlayer and speed go in; the fields after them are the state expected once the first hit
// is over.
struct HitCase {
  const char* name;
  ActionWhenHit mode;
  bool byPlayer;
  float speed;
  bool spark;
  float health;
  bool leavesLane;
  bool hazards;
};
// Found by gtest through argument-dependent lookup; without it a failing case would be printed as
// raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class Hits : public VehicleTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Hits, DamageSparksSoundAndLeavingTheLane) {
  const HitCase& c = GetParam();
  AICarHandler* h = OneVehicle(c.mode);
  auto* wall = e.CreateObject("Wall");
  // Messages from the set-up must not count for the notice checked below.
  engine::Log::Clear();
  h->OnCollisionEnter(Hit(c.byPlayer ? player : wall, c.speed));
  EXPECT_NEAR(h->VehicleHealth, c.health, 1e-5f);
  // SparkID is the next slot to use: the first spark takes slot 0 and moves it to 1, a hit too
  // weak for a spark leaves it at 0.
  EXPECT_EQ(m->SparkID, c.spark ? 1 : 0);
  if (c.spark) {
    EXPECT_EQ(m->SparkPool[0].Obj->position(), Vec3(3, 1, 40));
    EXPECT_TRUE(m->SparkPool[0].Particle->isPlaying());
  }
  // Checked without a condition: the wall hit at 9 makes no spark and does no damage, yet it still
  // moves the sound source.
  EXPECT_EQ(m->HitSource->gameObject()->position(), Vec3(3, 1, 40)) << "the hit sound plays where it hit";
  EXPECT_GE(m->HitSource->pitch, 0.9f);
  EXPECT_LE(m->HitSource->pitch, 1.1f);
  // On the lane the body is kinematic and follows the lane step; leaving it hands the body to
  // physics, so both flags change together.
  EXPECT_EQ(m->CarObjects[0].IsOnRoad, !c.leavesLane);
  EXPECT_EQ(m->CarObjects[0].VehicleRigidbody->isKinematic(), !c.leavesLane);
  EXPECT_EQ(h->IsHazardsActive, c.hazards);
  EXPECT_EQ(
      engine::Log::Contains("Developer notice! Call RestorePlayerVelocity in your vehicle script here!"),
      c.byPlayer);
  if (c.health <= 0.75f) {
    ASSERT_TRUE(h->SmokeParticles);
    // The smoke grows with the damage: at health 0.2 the rate is (1 - 0.2) * 2 = 1.6.
    EXPECT_NEAR(h->SmokeParticles->rateOverTime, (1 - c.health) * 2, 1e-5f);
    EXPECT_EQ(h->SmokeParticles->gameObject()->localPosition(), Vec3(0, 0, 2.75f));
  } else {
    EXPECT_FALSE(h->SmokeParticles);
  }

  // A second hit within 0.1 s counts for nothing.
  h->OnCollisionEnter(Hit(player, 40));
  // No frame has run since the first hit. In WallAt9 the health stays at 1 even though the player
  // now strikes at 40, so a harmless hit starts the timer too.
  EXPECT_NEAR(h->VehicleHealth, c.health, 1e-5f);
  EXPECT_EQ(m->SparkID, c.spark ? 1 : 0);
}

// Speeds 25 and 35 both leave 0.2, so damage does not keep rising with speed there. Only the
// stopping mode turns the hazards on; the rejoining one leaves the lane without them.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, Hits,
    ::testing::Values(HitCase{"PlayerAt25", ActionWhenHit::StopBecomePhysical, true, 25, true, 0.2f, true,
                              true},
                      HitCase{"WallAt9", ActionWhenHit::StopBecomePhysical, false, 9, false, 1, true, true},
                      HitCase{"PlayerAt35StaysOnLane", ActionWhenHit::NothingIgnoreCollisions, true, 35, true,
                              0.2f, false, false},
                      HitCase{"PlayerAt25Rejoining", ActionWhenHit::SmartAIDynamicallyRejoin, true, 25, true,
                              0.2f, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each hit costs 0.8: health goes from 1 to 0.2, which smokes but does not burn, then to -0.6,
// which destroys. This mode ignores collisions, so the vehicle is still on its lane until the
// explosion.
TEST_F(VehicleTest, TwoPlayerHitsDestroyAVehicleAndResetBringsItBack) {
  AICarHandler* h = OneVehicle(ActionWhenHit::NothingIgnoreCollisions);
  std::string paint = h->VehicleBodyRenderer->materials()[0].name;
  h->OnCollisionEnter(Hit(player, 25));
  EXPECT_FALSE(h->FireParticles);
  // Moves the impact timer past 0.1 s by hand; otherwise the second hit would be ignored.
  h->TimeSinceLastImpact = 0.2f;
  h->OnCollisionEnter(Hit(player, 25));
  EXPECT_NEAR(h->VehicleHealth, -0.6f, 1e-5f);
  EXPECT_TRUE(h->IsDestroyed);
  ASSERT_TRUE(h->FireParticles);
  EXPECT_NEAR(h->FireParticles->rateOverTime, 8, 1e-4f);
  EXPECT_EQ(h->FireParticles->gameObject()->localPosition(), Vec3(0, 1.5f, 2.75f));
  EXPECT_TRUE(h->Explosion);
  EXPECT_EQ(h->VehicleBodyRenderer->materials()[0].name, "Burnt (Instance)");
  EXPECT_FALSE(h->SelfRigidbody->isKinematic()) << "thrown by the explosion";

  // Destroyed: hits, weapons and the lane step leave it alone, inputs at full brake.
  h->TimeSinceLastImpact = 1;
  // The timer has been set well past its limit, so only the destroyed state can be what turns this
  // hit away.
  h->OnCollisionEnter(Hit(player, 25));
  h->OnWeaponAttack(1);
  EXPECT_NEAR(h->VehicleHealth, -0.6f, 1e-5f);
  // The inputs are written by the frame step, not by the hit, so frames must run before they are
  // read.
  Run(0.1f);
  EXPECT_EQ(h->Inputs.InputBrake, 1);
  EXPECT_TRUE(h->Inputs.IsHandbrakeActive);

  h->ResetVehicle();
  EXPECT_EQ(h->VehicleHealth, 1);
  EXPECT_FALSE(h->IsDestroyed);
  EXPECT_EQ(h->VehicleBodyRenderer->materials()[0].name, paint);
  EXPECT_FALSE(h->SmokeParticles);
  EXPECT_FALSE(h->FireParticles);
  EXPECT_FALSE(h->Explosion);
  h->TimeSinceLastImpact = 1;
  h->OnCollisionEnter(Hit(player, 25));
  EXPECT_TRUE(h->SmokeParticles) << "new effects after a reset";
}

// Burning costs 0.05 health a second: from 0 it reaches -0.49 after 9.8 s, still whole, and has
// passed -0.5 by 10.2 s, when it has exploded.
TEST_F(VehicleTest, ABurningVehicleExplodesTenSecondsLater) {
  AICarHandler* h = OneVehicle(ActionWhenHit::NothingIgnoreCollisions);
  h->DamageVehicle(1);
  EXPECT_EQ(h->VehicleHealth, 0);
  EXPECT_TRUE(h->FireParticles);
  Run(9.8f);
  EXPECT_FALSE(h->IsDestroyed);
  EXPECT_NEAR(h->VehicleHealth, -0.49f, 0.005f);
  Run(0.4f);
  EXPECT_TRUE(h->IsDestroyed);
  EXPECT_TRUE(h->Explosion);
}

TEST_F(VehicleTest, AWeaponHitLeavesTheLaneUnlessItDestroys) {
  AICarHandler* h = OneVehicle(ActionWhenHit::StopBecomePhysical);
  // An attack of 0.1 takes half of full health, so the argument is not the health lost.
  h->OnWeaponAttack(0.1f);
  EXPECT_NEAR(h->VehicleHealth, 0.5f, 1e-5f);
  EXPECT_FALSE(m->CarObjects[0].IsOnRoad);
  h->ResetVehicle();
  // Set by hand so that the second attack starts from the lane; a false flag afterwards could only
  // come from that attack.
  m->CarObjects[0].IsOnRoad = true;
  h->OnWeaponAttack(1);
  EXPECT_TRUE(h->IsDestroyed);
  EXPECT_TRUE(m->CarObjects[0].IsOnRoad) << "a destroyed vehicle does not leave its lane";
}

TEST_F(VehicleTest, HazardsBlinkEverySecondAfterADoubleFirstPeriod) {
  AICarHandler* h = OneVehicle(ActionWhenHit::NothingIgnoreCollisions);
  // UpdateHazards is called without engine frames, so the time step it reads is set here: 250
  // calls of 0.02 s make 5 s.
  e.time().deltaTime = 0.02f;
  h->SetHazardsActive(true);
  EXPECT_TRUE(LitShowing(h)) << "lit at once";
  std::string timeline;
  for (int i = 1; i <= 250; ++i) {
    h->UpdateHazards();
    // Samples fall in the middle of each second, away from the switches, so rounding in the summed
    // time cannot change the letters. Lit for 0 to 2 s, dark to 3, lit to 4, dark to 5 gives
    // LLdLd.
    if (i % 50 == 25) timeline += LitShowing(h) ? 'L' : 'd';  // at 0.5, 1.5, 2.5, 3.5, 4.5 s
  }
  EXPECT_EQ(timeline, "LLdLd");
  h->SetHazardsActive(false);
  EXPECT_FALSE(LitShowing(h));
  // A further update must not light the lamps again once they are switched off.
  h->UpdateHazards();
  EXPECT_FALSE(h->HazardsCurrentlyActive);
}

TEST_F(VehicleTest, TheSparkPoolCyclesThroughFiveEffects) {
  OneVehicle(ActionWhenHit::NothingIgnoreCollisions);
  ASSERT_EQ(m->SparkPool.size(), 5u);
  std::vector<int> ids;
  for (int i = 1; i <= 6; ++i) {
    m->ActivateSparkAt({static_cast<float>(i), 0, 0});
    ids.push_back(m->SparkID);
  }
  // After spark i the index is i modulo 5, so the fifth wraps to 0 and the sixth lands in slot 0.
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  EXPECT_EQ(m->SparkPool[0].Obj->position(), Vec3(6, 0, 0)) << "the sixth spark reuses the first";
  EXPECT_EQ(m->SparkPool[1].Obj->position(), Vec3(2, 0, 0));
}

struct FarCase {
  const char* name;
  ActionWhenHit mode;
};
void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class PutBackWhenFar : public VehicleTest, public ::testing::WithParamInterface<FarCase> {};

TEST_P(PutBackWhenFar, AKnockedOffVehicleReturnsToItsLaneOnceNobodyIsNear) {
  Ground(0);
  AICarHandler* h = OneVehicle(GetParam().mode);
  h->DebugBringOffRoad();
  VehicleTrafficData& car = m->CarObjects[0];
  ASSERT_FALSE(car.IsOnRoad);
  // With the player still near, a second off the lane must not bring the vehicle back.
  Run(1);
  EXPECT_FALSE(car.IsOnRoad);
  player->SetPosition({0, 0, 5000});
  Run(7);
  EXPECT_TRUE(car.IsOnRoad);
  EXPECT_FALSE(car.IsAllowedOffRoadMovement);
  EXPECT_TRUE(car.VehicleRigidbody->isKinematic());
  EXPECT_FALSE(car.VehicleRigidbody->useGravity());
  EXPECT_FALSE(h->IsHazardsActive);
  EXPECT_EQ(LaneOf(m, 0, 0).ActiveAIVehicles[0].CalculationMode, 3);
  // Being back on the lane concerns the records; while far away the object itself is parked at the
  // despawn position.
  EXPECT_EQ(car.VehicleObj->position(), m->DespawnCarPosition);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, PutBackWhenFar,
                         ::testing::Values(FarCase{"Stopped", ActionWhenHit::StopBecomePhysical},
                                           FarCase{"Rejoining", ActionWhenHit::SmartAIDynamicallyRejoin}),
                         [](const auto& info) { return std::string(info.param.name); });

// Far vehicles are stepped without a look at their vehicle records; a far one knocked off its lane
// must still be seen, and put back at once by the far rule.
TEST_F(VehicleTest, AFarVehicleKnockedOffItsLaneIsPutBack) {
  AICarHandler* h = OneVehicle(ActionWhenHit::StopBecomePhysical);
  VehicleTrafficData& car = m->CarObjects[0];
  player->SetPosition({0, 0, 5000});
  // The vehicle must already be in mode 3 when it is knocked; PutBackWhenFar covers the other
  // order, knocked first and far afterwards.
  Run(1);
  ASSERT_EQ(LaneOf(m, 0, 0).ActiveAIVehicles[0].CalculationMode, 3);
  h->DebugBringOffRoad();
  ASSERT_FALSE(car.IsOnRoad);
  Run(1);
  EXPECT_TRUE(car.IsOnRoad);
  EXPECT_TRUE(car.VehicleRigidbody->isKinematic());
}

// A drive back that has ended (reached, its path still flagged, as the far rule leaves it) is
// over: the next knock breaks the car away again and it waits for a new path.
TEST_F(VehicleTest, ASecondKnockStartsAFreshDriveBack) {
  Ground(0);
  AICarHandler* h = OneVehicle(ActionWhenHit::SmartAIDynamicallyRejoin);
  VehicleTrafficData& car = m->CarObjects[0];
  h->DebugBringOffRoad();
  // Fakes a finished drive back: a path of one point, marked as generated and reached.
  h->PathData.GeneratedPath = {car.LastTargetPosition};
  h->PathData.HasPathGenerated = true;
  h->PathData.HasReachedDestination = true;
  player->SetPosition({0, 0, 5000});
  Run(7);
  ASSERT_TRUE(car.IsOnRoad) << "put back by the far rule";
  const AIVehicleLaneData& record = LaneOf(m, 0, 0).ActiveAIVehicles[0];
  // The vehicle's object may be parked, so the player is placed from the lane record: the curve
  // point at its progress, plus 8 along z.
  player->SetPosition(LaneOf(m, 0, 0).Bezier->GetPosition(record.VehicleProgress, true) + Vec3(0, 0, 8));
  Run(1.5f);  // near again: classified back into mode 0
  ASSERT_EQ(LaneOf(m, 0, 0).ActiveAIVehicles[0].CalculationMode, 0);
  h->TimeSinceLastImpact = 1;
  h->DebugBringOffRoad();
  Run(1);
  EXPECT_FALSE(car.IsOnRoad) << "the knock keeps it off its lane";
  // The old flags must be cleared; left set, they would make the new drive back look finished
  // before it began.
  EXPECT_FALSE(h->PathData.HasReachedDestination);
  EXPECT_FALSE(h->PathData.HasPathGenerated);
  EXPECT_TRUE(h->PathData.GeneratedPath.empty());
  EXPECT_FLOAT_EQ(h->PathData.DistanceToReachWaypoint, 15);
}

TEST_F(VehicleTest, VehicleRefDataFindsTheTemplatesParts) {
  OneVehicle(ActionWhenHit::NothingIgnoreCollisions);
  // Looks up the parts through the spawned vehicle, so the links are checked after the template
  // has been instantiated.
  auto* ref = m->CarObjects[0].VehicleObj->GetComponent<game::VehicleRefData>();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->ColliderObj->name, "Collider");
  EXPECT_TRUE(ref->HornAudio);
  EXPECT_TRUE(ref->CarHandlerScript);
  EXPECT_TRUE(ref->Rigidbody);
  EXPECT_EQ(ref->Wheels.size(), 4u);
  EXPECT_TRUE(ref->HazardLightsOn);
  EXPECT_TRUE(ref->HazardLightsOff);
}

}  // namespace
}  // namespace test
