// Level of detail: zones and intervals, the ray-cast budget, the ground ray-cast settings and the
// far modes.
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "traffic_fixture.h"

namespace test {
namespace {

// A car no camera sees is placed less often, but wherever a camera looks it stands where its lane
// record says: from the frame after it came into view while it drives, and at the end of its lane
// once it stopped there. Slow frames out of view leave it no further behind than two frames.
// The parameter shifts the frames the car is placed on.
class UnseenCar : public TrafficTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnseenCar, StandsAtItsRecordWhenSeenAndOnceStopped) {
  // These frames run before the manager exists, so each parameter shifts the frames the car is
  // placed on against the fixed steps below, and the camera turns at a different point of the
  // stride.
  Run(GetParam() / 60.f);
  Ground();
  // By the tier 1 limits in the zone test below, mode 1 spans 32 to 141 m. This lane lies 60 to
  // 135 m from the player, so the vehicle keeps that mode from end to end, and with no joint lanes
  // it has to stop at the end.
  TrafficLaneManager* m = Manager({{{{0, 0, 60}, {0, 0, 135}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({0, 0, 0}));
  e.AddSystem<engine::RenderSystem>(e);
  auto* cam = e.CreateObject("Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>();
  cam->SetPosition({0, 3, -5});
  cam->SetEulerAngles({0, 180, 0});  // looking away from the lane
  SpawnUntil(m, 1, 0, 0);
  AIVehicleLaneData& rec = LaneOf(m, 0, 0).ActiveAIVehicles[0];
  // Starting at 0 leaves the whole 75 m to drive. At the 15 m/s the bounds below assume, the
  // checks on the moving car use about 2.5 s or 38 m, so it is still under way in them, and the
  // last 6 s are enough to reach the end.
  rec.VehicleProgress = 0;
  engine::GameObject* car = m->CarObjects[0].VehicleObj.get();
  LaneBezierHandler* curve = LaneOf(m, 0, 0).Bezier.get();
  const float step = 15.f / 60 + 0.05f;  // the object follows the record a frame late
  // Height is left out, because the ground rays have a say in it as well as the lane record.
  auto offRecord = [&] {
    const Vec3 d = car->position() - curve->GetPosition(rec.VehicleProgress, true);
    return std::hypot(d.x, d.z);
  };
  Run(1);
  ASSERT_EQ(rec.CalculationMode, 1);
  cam->SetEulerAngles({0, 0, 0});
  Run(1.f / 60);  // the culling of this frame tells the next one
  for (int i = 0; i < 30; ++i) {
    e.Frame(1.f / 60);
    // A standing car would match its record however seldom it was placed, so the bound proves
    // something only while the record moves.
    ASSERT_GT(rec.VehicleSpeed, 0);
    EXPECT_LE(offRecord(), step) << "frame " << i << " in view";
  }
  cam->SetEulerAngles({0, 180, 0});
  for (int i = 0; i < 20; ++i) {
    e.Frame(1.f / 20);
    ASSERT_EQ(rec.CalculationMode, 1);
    // 15 / 20 is 0.75 m a frame, so two frames and 5 cm of slack allow 1.55 m, against 0.3 m for
    // the short frames in view.
    EXPECT_LE(offRecord(), 2 * 15.f / 20 + 0.05f) << "slow frame " << i << " out of view";
  }
  Run(6);
  ASSERT_EQ(rec.VehicleSpeed, 0) << "stopped at the dead end";
  // The bound is back to 0.3 m: a car that was some frames behind when its record stopped must
  // still be brought up to it.
  EXPECT_LE(offRecord(), step) << "stopped out of view";
}

// Range leaves out its upper end, so the parameters 0 to kUnseenStride - 1 take each phase of the
// stride once.
INSTANTIATE_TEST_SUITE_P(Detail, UnseenCar, ::testing::Range(0, TrafficLaneManager::kUnseenStride));

struct ZoneCase {
  int tier;
  float distance;
  bool onLane;
  int mode;
  float interval;
};

TEST_F(TrafficTest, ZonesPickTheModeAndTheNextCheck) {
  TrafficLaneManager* m = Manager({{{{0, 0, 0}, {0, 0, 200}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({500, 0, 0}));
  SpawnUntil(m, 1);
  AIVehicleLaneData& rec = LaneOf(m, 0, 0).ActiveAIVehicles[0];
  // Most rows come in pairs on either side of a limit: tier 1 changes mode at 32, 142 and 200 m,
  // tier 0 at 19, 82 and 116 m. Off the lane, modes 1 and 2 wait 3 instead of 0.05 and 0.2. The
  // rows share one record and run in order; the last one depends on the row before it having left
  // mode 3.
  const ZoneCase cases[] = {
      {1, 10, true, 0, 5},      {1, 31, true, 0, 5},
      {1, 32, true, 1, 0.05f},  {1, 141, true, 1, 0.05f},
      {1, 142, true, 2, 0.2f},  {1, 199, true, 2, 0.2f},
      {1, 200, true, 3, 0.5f},  {0, 18, true, 0, 5},
      {0, 19, true, 1, 0.05f},  {0, 81, true, 1, 0.05f},
      {0, 82, true, 2, 0.2f},   {0, 115, true, 2, 0.2f},
      {0, 116, true, 3, 0.5f},  {1, 10, false, 0, 5},
      {1, 50, false, 1, 3},     {1, 150, false, 2, 3},
      {1, 300, false, 3, 0.5f}, {1, 300, true, 3, 0.5f} /* unchanged mode: same interval */,
  };
  for (const ZoneCase& c : cases) {
    m->CachedGraphicsTier = c.tier;
    m->CarObjects[0].IsOnRoad = c.onLane;
    // The position is handed in, not read from the car. With the player at x = 500, adding the
    // distance along x gives exactly the tabled metres.
    float interval = m->UpdateAICalculationMode(rec, LaneOf(m, 0, 0), {500 + c.distance, 0, 0});
    EXPECT_EQ(rec.CalculationMode, c.mode) << "tier " << c.tier << ", " << c.distance << " m";
    EXPECT_FLOAT_EQ(interval, c.interval) << "tier " << c.tier << ", " << c.distance << " m";
    // With one vehicle the four counters must add up to 1, so a mode change has to take it out of
    // the old count as well as add it to the new one. The ray-cast budget is worked out from these
    // counts.
    EXPECT_EQ(m->CalcMode0Count + m->CalcMode1Count + m->CalcMode2Count + m->CalcMode3Count, 1);
    int32_t counts[] = {m->CalcMode0Count, m->CalcMode1Count, m->CalcMode2Count, m->CalcMode3Count};
    EXPECT_EQ(counts[c.mode], 1);
  }
}

TEST_F(TrafficTest, TheRaycastBudgetCountsNearVehiclesOnly) {
  TrafficLaneManager* m = Manager({{{{0, 0, 0}, {0, 0, 200}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({500, 0, 0}));
  SpawnUntil(m, 1);
  struct {
    int near, far, tier, budget;
  } cases[] = {{15, 0, 1, 6}, {15, 0, 0, 6}, {13, 4, 1, 6}, {13, 4, 0, 5},
               {1, 0, 1, 1},  {0, 50, 1, 0}, {12, 0, 0, 5}};
  for (auto c : cases) {
    // The near vehicles are spread over modes 0 to 2, the remainder going to mode 2: 13 becomes 4,
    // 4 and 5, and 1 becomes 0, 0 and 1.
    m->CalcMode0Count = c.near / 3;
    m->CalcMode1Count = c.near / 3;
    m->CalcMode2Count = c.near - 2 * (c.near / 3);
    m->CalcMode3Count = c.far;
    m->CachedGraphicsTier = c.tier;
    // A count other than 0, so that the reset by Update shows.
    m->RaycastsThisFrame = 9;
    m->Update();
    EXPECT_EQ(m->MaxRaycastsPerFrame, c.budget) << c.near << " near vehicles, tier " << c.tier;
    EXPECT_EQ(m->RaycastsThisFrame, 0);
  }
}

struct CastCase {
  const char* name;
  bool never, onlyActivated, force;
  int mode;
  int castsSoFar, budget;
  int stepsSinceHit;  // TimeSinceLastValidRaycast in steps
  bool casts;
};
// GoogleTest finds this overload through the type's namespace and prints the case name in failures
// instead of the raw bytes.
void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }

class GroundCasts : public TrafficTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(GroundCasts, FollowTheSettingsAndTheBudget) {
  const CastCase& c = GetParam();
  Ground(0.5f);
  // The lane is at height 3 and the ground at 0.5, so the target height tells which of the two was
  // used.
  TrafficLaneManager* m = Manager({{{{0, 3, 0}, {0, 3, 200}, {}, {}}}});
  m->NeverRaycast = c.never;
  m->OnlyRaycastWhenActivated = c.onlyActivated;
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({0, 0, 100}));
  SpawnUntil(m, 1);
  // This frame has to come before the values below are set: Update clears RaycastsThisFrame and
  // works out MaxRaycastsPerFrame anew, which would wipe out the case.
  e.Frame(1.f / 60);
  const float dt = 1.f / 60;
  VehicleTrafficData& car = m->CarObjects[0];
  AIVehicleLaneData& rec = LaneOf(m, 0, 0).ActiveAIVehicles[0];
  rec.CalculationMode = c.mode;
  m->RaycastsThisFrame = c.castsSoFar;
  m->MaxRaycastsPerFrame = c.budget;
  car.TimeSinceLastValidRaycast = static_cast<float>(c.stepsSinceHit) * dt;
  m->AlignToRoad(car, LaneOf(m, 0, 0), rec, {0, 3, 50}, c.force ? 1 : dt, c.force);
  // Some cases start with casts already counted, so only the difference tells whether this call
  // made one.
  EXPECT_EQ(m->RaycastsThisFrame - c.castsSoFar, c.casts ? 1 : 0);
  if (c.never) {
    EXPECT_EQ(car.LastTargetPosition.y, 3) << "the lane's own height";
    if (c.force) {
      EXPECT_NEAR(car.VehicleObj->up().y, 1, 1e-5f);
    }
  } else if (c.casts && c.force) {
    EXPECT_NEAR(car.LastTargetPosition.y, 0.5f, 1e-4f) << "on the ground at once";
  }
}

// With 4 of 4 casts spent, mode 1 is refused 2 steps after a hit but let through after 7. Mode 0
// may go on to twice the budget: 4 casts pass, 8 do not. OnlyActivatedUnforced has budget to spare
// and 9 steps without a hit, and still must not cast.
INSTANTIATE_TEST_SUITE_P(
    Detail, GroundCasts,
    ::testing::Values(CastCase{"NeverForced", true, false, true, 1, 0, 4, 9, false},
                      CastCase{"NeverUnforced", true, false, false, 1, 0, 4, 9, false},
                      CastCase{"OnlyActivatedForced", false, true, true, 1, 0, 4, 0, true},
                      CastCase{"OnlyActivatedUnforced", false, true, false, 1, 0, 4, 9, false},
                      CastCase{"WithinBudget", false, false, false, 1, 0, 4, 2, true},
                      CastCase{"TooSoonForMode", false, false, false, 2, 0, 4, 2, false},
                      CastCase{"BudgetSpent", false, false, false, 1, 4, 4, 2, false},
                      CastCase{"BudgetSpentButStarved", false, false, false, 1, 4, 4, 7, true},
                      CastCase{"ModeZeroUsesTwiceTheBudget", false, false, false, 0, 4, 4, 1, true},
                      CastCase{"ModeZeroPastTwiceTheBudget", false, false, false, 0, 8, 4, 1, false},
                      CastCase{"ForcedIgnoresTheBudget", false, false, true, 2, 9, 1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficTest, OnlyRaycastWhenActivatedKeepsTheHeightFoundAtTheModeChange) {
  auto* ground = Ground(0.5f);
  TrafficLaneManager* m = Manager({{{{0, 3, 0}, {0, 3, 200}, {}, {}}}});
  m->OnlyRaycastWhenActivated = true;
  m->SetActiveMap(0);
  // From x = 60 the lane is 60 m away at its middle and about 117 m at its ends, inside the 32 to
  // 141 m of mode 1 at tier 1.
  m->AddMonitoredTransform(Player({60, 0, 100}));  // the vehicle stays in mode 1 all along the lane
  SpawnUntil(m, 1);
  Run(0.5f);
  ground->SetPosition({0, 1.5f, 0});  // the road rises under it: nobody looks
  Run(1);
  VehicleTrafficData& car = m->CarObjects[0];
  EXPECT_NEAR(car.RaycastYPoint, 0.5f, 1e-3f);
  EXPECT_NEAR(car.VehicleObj->position().y, 0.5f, 1e-3f);
}

TEST_F(TrafficTest, AMissedGroundRayKeepsTheLastHeightAndNormal) {
  auto* ground = Ground(0.5f);
  TrafficLaneManager* m = Manager({{{{0, 3, 0}, {0, 3, 200}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({60, 0, 100}));
  SpawnUntil(m, 1);
  Run(0.5f);
  VehicleTrafficData& car = m->CarObjects[0];
  // Copied before the ground goes. The exact comparison at the end then shows that a miss leaves
  // the stored normal untouched.
  Vec3 normal = car.RaycastUpVector;
  EXPECT_NEAR(normal.y, 1, 1e-4f);
  e.Destroy(ground);
  Run(1);
  // The lane is at height 3, so falling back to the lane's own height after a miss would show
  // here.
  EXPECT_NEAR(car.RaycastYPoint, 0.5f, 1e-3f);
  EXPECT_NEAR(car.VehicleObj->position().y, 0.5f, 1e-3f);
  EXPECT_EQ(car.RaycastUpVector, normal);
  // A miss does not reset the time since the last hit, so it keeps growing over the second without
  // ground.
  EXPECT_GT(car.TimeSinceLastValidRaycast, 0.5f);
}

struct FarMode {
  const char* name;
  game::ActionWhenFar far;
  bool parked;  // moved underground (else switched off where it stands)
};
void PrintTo(const FarMode& c, std::ostream* os) { *os << c.name; }

class FarVehicles : public TrafficTest, public ::testing::WithParamInterface<FarMode> {};

TEST_P(FarVehicles, AreParkedOrSwitchedOffUntilInRange) {
  TrafficLaneManager* m = Manager({{{{0, 0, 0}, {0, 0, 200}, {}, {}}}});
  m->TrafficActionWhenFar = GetParam().far;
  m->SetActiveMap(0);
  auto* player = Player({0, 0, 1000});
  m->AddMonitoredTransform(player);
  SpawnUntil(m, 1);
  VehicleTrafficData& car = m->CarObjects[0];
  EXPECT_EQ(LaneOf(m, 0, 0).ActiveAIVehicles[0].CalculationMode, 3);
  // The parked flag gives both expectations: a parked car is at DespawnCarPosition and still
  // active, a switched-off one is inactive and somewhere else. Collisions are off in both modes.
  EXPECT_EQ(car.VehicleObj->position() == m->DespawnCarPosition, GetParam().parked);
  EXPECT_EQ(car.VehicleObj->activeSelf(), GetParam().parked);
  EXPECT_FALSE(car.VehicleRigidbody->detectCollisions());
  Run(1);
  EXPECT_EQ(car.VehicleObj->position() == m->DespawnCarPosition, GetParam().parked) << "not placed while far";
  // Now no point of the lane is more than 100 m away, which is nearer than mode 3 at either tier.
  // Mode 3 checks again after 0.5, so the one-second run leaves time to notice.
  player->SetPosition({0, 0, 100});
  Run(1);
  EXPECT_LT(LaneOf(m, 0, 0).ActiveAIVehicles[0].CalculationMode, 3);
  EXPECT_TRUE(car.VehicleObj->activeSelf());
  // The lane runs straight from z = 0 to 200, so progress times 200 is the z of the record: 0.25
  // means 50. The 1 m allows for the object following a frame late.
  EXPECT_NEAR(car.VehicleObj->position().z, LaneOf(m, 0, 0).ActiveAIVehicles[0].VehicleProgress * 200, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Detail, FarVehicles,
    ::testing::Values(FarMode{"Underground", game::ActionWhenFar::MoveInactiveUnderground, true},
                      FarMode{"SwitchedOff", game::ActionWhenFar::DisableGameObject, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
