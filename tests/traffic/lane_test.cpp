// The lane manager: spawning, queues, lane ends, intersections, despawning, monitored points and
// map checks.
#include "traffic_fixture.h"

namespace test {
namespace {

using game::JointLaneData;

// One straight lane of 200 m along +Z.
const std::vector<std::vector<LaneSpec>> kStraight = {{{{0, 0, 0}, {0, 0, 200}, {}, {}}}};

// A vehicle goes from spawn to placement here: the lane gets a record, CarObjects gets the
// matching vehicle, and the record's VehicleID is that vehicle's index.
TEST_F(TrafficTest, SpawnPlacesAClassifiedVehicleOnTheLane) {
  TrafficLaneManager* m = Manager(kStraight);
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({0, 0, 100}));
  SpawnUntil(m, 1);
  TrafficLaneData& lane = LaneOf(m, 0, 0);
  ASSERT_EQ(lane.TotalActiveAIVehicles, 1);
  ASSERT_EQ(lane.ActiveAIVehicles.size(), 1u);
  const AIVehicleLaneData& rec = lane.ActiveAIVehicles[0];
  EXPECT_EQ(rec.VehicleID, 0);
  EXPECT_EQ(rec.VehicleSpeed, 1);
  EXPECT_EQ(rec.CalculationMode, 1) << "classified at the lane start, 100 m away";
  EXPECT_EQ(m->CalcMode1Count, 1);
  ASSERT_EQ(m->CarObjects.size(), 1u);
  VehicleTrafficData& car = m->CarObjects[0];
  EXPECT_TRUE(car.IsOnRoad);
  EXPECT_TRUE(car.VehicleRigidbody->isKinematic());
  EXPECT_TRUE(car.VehicleRigidbody->detectCollisions()) << "mode 1 can be hit";
  EXPECT_NEAR(car.VehicleRigidbody->mass(), 1300.f * 1000 / 6000, 0.01f);
  // The handler must point at the element inside CarObjects itself; a pointer to a temporary copy
  // would miss later changes.
  EXPECT_EQ(car.CarHandler->SelfVehicleData, &car);
  EXPECT_EQ(car.VehicleObj->position(), Vec3(0, 0, 0)) << "placed at the lane's start first";
  Run(0.1f);
  // The lane is 200 m long and starts at z = 0, so progress times 200 is the expected z: 0.1 would
  // mean 20 m.
  EXPECT_NEAR(car.VehicleObj->position().z, rec.VehicleProgress * 200, 0.5f) << "then at its progress";
}

// The active map's lanes and their records lie in one pool, road after road; lists that outgrow
// their range keep their records, and copies of the map stand on their own.
TEST_F(TrafficTest, TheActiveMapsLanesLieInOnePoolInOrder) {
  // The roads lie 10 m apart. On each, lane 0 runs towards +Z and lane 1 runs back, 4 m beside it.
  std::vector<std::vector<LaneSpec>> roads;
  for (int r = 0; r < 3; ++r)
    roads.push_back({{{r * 10.f, 0, 0}, {r * 10.f, 0, 100}, {}, {}},
                     {{r * 10.f + 4, 0, 100}, {r * 10.f + 4, 0, 0}, {}, {}}});
  TrafficLaneManager* m = Manager(roads);
  m->TrafficData.push_back(m->TrafficData[0]);
  for (int map : {0, 1, 0, 1, 0}) m->SetActiveMap(map);  // each activation houses its map anew
  ASSERT_EQ(m->CachedActiveMap, 0);
  uintptr_t last = 0;  // memory runs: road 0's lanes, their records, road 1's lanes...
  // Each call demands an address strictly above the previous one, so a chain of calls proves the
  // order. The addresses are compared as integers because ordering pointers into unrelated objects
  // is unspecified in C++.
  auto after = [&last](const void* p, const char* what, int r) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    EXPECT_LT(last, at) << what << " of road " << r;
    last = at;
  };
  for (int r = 0; r < 3; ++r) {
    // The road's last lane is used, so the record ranges checked next have to lie behind both
    // lanes and not just behind the first.
    after(&LaneOf(m, r, 1), "lanes", r);
    // Nothing has spawned, so these lists are empty. The strict comparison still needs distinct
    // addresses, which means that each list has a range of its own before it holds a record.
    for (int l = 0; l < 2; ++l) after(LaneOf(m, r, l).ActiveAIVehicles.data(), "records", r);
  }
  // Ids start at 0 and 100 in the two lists read back below, so a record lost or overwritten while
  // a neighbour grows shows up as a wrong number.
  for (int i = 0; i < 12; ++i) {  // lists outgrowing their ranges in turn, in both maps' pools
    LaneOf(m, 0, 1).ActiveAIVehicles.emplace_back(i, 0.5f, 1, 3);
    LaneOf(m, 2, 0).ActiveAIVehicles.emplace_back(100 + i, 0.5f, 1, 3);
    m->TrafficData[1].RoadData[1].Lanes[1].ActiveAIVehicles.emplace_back(200 + i, 0.5f, 1, 3);
  }
  game::MapTrafficData copy = m->TrafficData[0];
  // Destroying the manager's object before reading the copy is the point: a copy that still
  // referred to the manager's pool would now be reading freed memory.
  e.Destroy(managerObj);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(copy.RoadData[0].Lanes[1].ActiveAIVehicles[i].VehicleID, i);
    EXPECT_EQ(copy.RoadData[2].Lanes[0].ActiveAIVehicles[i].VehicleID, 100 + i);
  }
}

// Far vehicles' records are not touched by the lane step; their speeds still read back current.
TEST_F(TrafficTest, FarVehiclesSpeedsReadBackCurrent) {
  TrafficLaneManager* m = Manager(kStraight);
  m->SetActiveMap(0);
  // At 5000 m the player is at least 4800 m from every point of the lane, which puts the vehicle
  // in mode 3, as asserted below.
  m->AddMonitoredTransform(Player({0, 0, 5000}));
  SpawnUntil(m, 1);
  Run(0.5f);
  const AIVehicleLaneData& rec = LaneOf(m, 0, 0).ActiveAIVehicles[0];
  ASSERT_EQ(rec.CalculationMode, 3);
  EXPECT_EQ(m->GetCarData()[0].Speed, rec.VehicleSpeed);
  // Without this check the comparison above would also pass if both speeds had stayed at 0.
  EXPECT_GT(rec.VehicleSpeed, 0);
}

// A console or scene write replaces the whole map list; a record it puts on a road that held none
// is stepped all the same.
TEST_F(TrafficTest, ARecordWrittenOntoAnEmptyRoadIsStepped) {
  TrafficLaneManager* m = Manager({kStraight[0], {{{10, 0, 0}, {10, 0, 200}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({0, 0, 5000}));
  // The last two arguments force road 0, lane 0, so road 1 is certain to hold no record before the
  // write.
  SpawnUntil(m, 1, 0, 0);
  Run(0.2f);
  std::vector<game::MapTrafficData> written = m->TrafficData;
  auto& from = written[0].RoadData[0].Lanes[0];
  auto& to = written[0].RoadData[1].Lanes[0];
  // The record keeps its VehicleID, so the same vehicle changes road. List and
  // TotalActiveAIVehicles must change together on both lanes, because the map check refuses a
  // count that differs from the number of records.
  to.ActiveAIVehicles.push_back(from.ActiveAIVehicles[0]);
  to.ActiveAIVehicles[0].VehicleProgress = 0.2f;
  to.TotalActiveAIVehicles = 1;
  from.ActiveAIVehicles.clear();
  from.TotalActiveAIVehicles = 0;
  // The whole list is replaced, so references into the old one are dead. The check below looks its
  // lane up again through LaneOf.
  m->TrafficData = std::move(written);
  Run(0.5f);
  EXPECT_EQ(m->CheckRoadSets(), "");
  EXPECT_GT(LaneOf(m, 1, 0).ActiveAIVehicles[0].VehicleProgress, 0.2f);
}

// Each row sets up one reason for a refusal and keeps the others out of the way, so a spawn can
// only fail for the reason in the row's name.
struct RefusedSpawn {
  const char* name;
  Vec3 player;
  // A negative road would pass -1 for the lane as well; with any other value lane 0 of that road
  // is forced.
  int road;            // forced road
  float distance;      // DistanceBetweenVehicles
  int vehiclesBefore;  // spawned first, with the default spacing
};
// GoogleTest finds this overload by argument-dependent lookup and prints the name in its messages;
// without it a failing row would show as raw bytes.
void PrintTo(const RefusedSpawn& c, std::ostream* os) { *os << c.name; }

class SpawnRefused : public TrafficTest, public ::testing::WithParamInterface<RefusedSpawn> {};

TEST_P(SpawnRefused, NeverSpawns) {
  const RefusedSpawn& c = GetParam();
  // The second argument gives each road its intersection id: -1 makes road 0 an ordinary road, and
  // road 1 belongs to intersection 0.
  TrafficLaneManager* m = Manager({kStraight[0], {{{0, 0, 300}, {0, 0, 320}, {}, {}}}}, {-1, 0});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player(c.player));
  SpawnUntil(m, c.vehiclesBefore, 0, 0);
  // The spacing changes only after the first vehicles exist, so it cannot hinder the setup.
  m->DistanceBetweenVehicles = c.distance;
  // Spawning is random, so one refused call would prove little. 200 attempts make a spawn that is
  // merely unlikely show up.
  for (int i = 0; i < 200; ++i) m->SpawnRandomTrafficVehicle(c.road, c.road < 0 ? -1 : 0);
  EXPECT_EQ(m->TotalAIVehicles, c.vehiclesBefore);
  EXPECT_EQ(static_cast<int>(m->CarObjects.size()), c.vehiclesBefore);
}

// For IntersectionRoad the lane starts 200 m from the player, so nearness is not what refuses it.
// For LaneStartNearThePlayer the distance is √(30² + 30²), about 42 m. For OccupiedStretch the
// spacing of 200 m equals the lane's length, so one vehicle anywhere on it leaves no room.
INSTANTIATE_TEST_SUITE_P(Lanes, SpawnRefused,
                         ::testing::Values(RefusedSpawn{"IntersectionRoad", {0, 0, 100}, 1, 10, 0},
                                           RefusedSpawn{"LaneStartNearThePlayer", {30, 0, 30}, 0, 10, 0},
                                           RefusedSpawn{"OccupiedStretch", {0, 0, 100}, 0, 200, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficTest, NothingMovesWithoutAMonitoredPoint) {
  TrafficLaneManager* m = Manager(kStraight);
  m->SetActiveMap(0);
  auto* player = Player({0, 0, 100});
  m->AddMonitoredTransform(player);
  SpawnUntil(m, 1);
  m->ClearMonitoredTransforms();
  EXPECT_EQ(m->CachedTrafficMonitoredTransformCount, 0);
  float before = LaneOf(m, 0, 0).ActiveAIVehicles[0].VehicleProgress;
  Run(1);
  // The comparison is exact on purpose: without a monitored point the record must not be stepped
  // at all, not even slowly.
  EXPECT_EQ(LaneOf(m, 0, 0).ActiveAIVehicles[0].VehicleProgress, before);
  // Adding the same point again must set the same record moving, which shows that clearing the
  // points pauses the vehicles and does not drop them.
  m->AddMonitoredTransform(player);
  Run(1);
  EXPECT_GT(LaneOf(m, 0, 0).ActiveAIVehicles[0].VehicleProgress, before);
}

// The blockage reason travels back through the queue: a vehicle held up by a vehicle that waits
// for the player reports Player, not AI.
TEST_F(TrafficTest, AQueueBehindAVehicleStoppedForThePlayerReportsThePlayer) {
  TrafficLaneManager* m = Manager(kStraight);
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({0, 0, 100}));
  // Where the three spawn does not matter, because their progress is overwritten below. On this
  // 200 m lane 0.45, 0.42 and 0.10 are 90, 84 and 20 m, with the player at 100 m.
  SpawnUntil(m, 3, 0, 0);
  auto& recs = LaneOf(m, 0, 0).ActiveAIVehicles;
  recs[0].VehicleProgress = 0.45f;  // 10 m short of the player
  recs[1].VehicleProgress = 0.42f;  // 6 m behind it
  recs[2].VehicleProgress = 0.10f;  // far back, free to drive up the queue
  Run(6);
  EXPECT_EQ(recs[0].LastBlockageReason, BlockageType::Player);
  EXPECT_EQ(recs[1].LastBlockageReason, BlockageType::Player);
  EXPECT_EQ(recs[2].LastBlockageReason, BlockageType::Player) << "joined the queue";
  EXPECT_NEAR(recs[0].VehicleProgress, 0.45f, 0.001f);
  EXPECT_NEAR(recs[1].VehicleProgress, 0.42f, 0.001f);
  // The third vehicle must have driven from 20 m to somewhere between 70 and 84 m, so it closed up
  // without passing the second.
  EXPECT_GT(recs[2].VehicleProgress, 0.35f);
  EXPECT_LT(recs[2].VehicleProgress, 0.42f);
  for (auto& r : recs) EXPECT_EQ(r.VehicleSpeed, 0);
  // The bound leaves room for one 60 Hz frame below zero.
  EXPECT_GT(recs[0].TimeUntilHornCanBeUsedAgain, -1.f / 60) << "the nearest one honks";
}

TEST_F(TrafficTest, VehiclesStopShortOfTheVehicleAtADeadEnd) {
  TrafficLaneManager* m = Manager({{{{0, 0, 0}, {0, 0, 100}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({30, 0, 50}));  // beside the lane, outside its corridor
  SpawnUntil(m, 2, 0, 0);
  auto& recs = LaneOf(m, 0, 0).ActiveAIVehicles;
  // The lane is 100 m long, so progress times 100 is metres: the front vehicle starts 10 m before
  // the end and the other 70 m behind it.
  recs[0].VehicleProgress = 0.9f;
  recs[1].VehicleProgress = 0.2f;
  Run(12);
  EXPECT_EQ(recs[0].VehicleProgress, 1);
  EXPECT_EQ(recs[0].VehicleSpeed, 0);
  EXPECT_NEAR(recs[1].VehicleProgress, 0.9f, 0.01f) << "one look-ahead (10 m) short";
  EXPECT_EQ(recs[1].VehicleSpeed, 0);
  // The front vehicle stands because its lane has no joint lanes, not because of the player, so
  // the one behind it reports AI. In the queue behind the player the same situation gives Player.
  EXPECT_EQ(recs[1].LastBlockageReason, BlockageType::AI);
}

// Lane 0 of road 0 leads to both road 1 and road 2. One closed joint road is enough to hold the
// vehicle at the end, even though the other is open.
TEST_F(TrafficTest, AClosedJointRoadHoldsTheVehicleAtTheLaneEndUntilReopened) {
  TrafficLaneManager* m = Manager({{{{0, 0, 0}, {0, 0, 100}, {}, {{1, 0}, {2, 0}}}},
                                   {{{0, 0, 100}, {0, 0, 200}, {}, {}}},
                                   {{{0, 0, 100}, {50, 0, 150}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({40, 0, -40}));
  SpawnUntil(m, 1, 0, 0);
  // The road is closed before the vehicle is moved to within 5 m of the end, so it cannot slip
  // through first.
  m->CloseRoad(2);
  LaneOf(m, 0, 0).ActiveAIVehicles[0].VehicleProgress = 0.95f;
  Run(3);
  ASSERT_EQ(LaneOf(m, 0, 0).TotalActiveAIVehicles, 1) << "road 1 is free, but road 2 is closed";
  EXPECT_EQ(LaneOf(m, 0, 0).ActiveAIVehicles[0].VehicleProgress, 1);
  EXPECT_EQ(LaneOf(m, 0, 0).ActiveAIVehicles[0].VehicleSpeed, 0);
  m->ResetAllClosedRoads();
  Run(0.5f);
  EXPECT_EQ(LaneOf(m, 0, 0).TotalActiveAIVehicles, 0);
  // Either road is a valid choice after reopening, so the test adds both counts and asks only that
  // the vehicle arrived exactly once.
  int joined = LaneOf(m, 1, 0).TotalActiveAIVehicles + LaneOf(m, 2, 0).TotalActiveAIVehicles;
  EXPECT_EQ(joined, 1);
  for (int r = 1; r <= 2; ++r)
    for (auto& rec : LaneOf(m, r, 0).ActiveAIVehicles) EXPECT_EQ(rec.VehicleID, 0);
}

struct JoinCase {
  const char* name;
  int lane;           // lane of the intersection road to join
  // The lowest bit is lane 0, so 0b0010 puts a vehicle on lane 1 and 0b1011 on lanes 0, 1 and 3.
  unsigned occupied;  // bit n: lane n of the intersection holds a vehicle
  bool closed;
  bool allowed;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class IntersectionJoin : public TrafficTest, public ::testing::WithParamInterface<JoinCase> {};

// Intersection lanes: 0 and 1 wait for a clear intersection, 2 never waits, 3 is plain.
TEST_P(IntersectionJoin, FollowsTheWaitRules) {
  const JoinCase& c = GetParam();
  TrafficLaneManager* m = Manager({kStraight[0],
                                   {{{0, 0, 200}, {0, 0, 220}, {}, {}},
                                    {{0, 0, 200}, {10, 0, 220}, {}, {}},
                                    {{0, 0, 200}, {-10, 0, 220}, {}, {}},
                                    {{0, 0, 200}, {20, 0, 220}, {}, {}}}},
                                  {-1, 4});
  // Only the road is held by reference across SetActiveMap. Its lanes are looked up again at each
  // use, since activation houses them anew.
  auto& road = m->TrafficData[0].RoadData[1];
  road.Lanes[0].WaitForClearIntersection = road.Lanes[1].WaitForClearIntersection = true;
  road.Lanes[2].DontWaitForThisLane = true;
  m->SetActiveMap(0);
  // 500 m to the side, the player cannot be what blocks a lane, so the wait rules alone decide the
  // result.
  m->AddMonitoredTransform(Player({500, 0, 0}));
  for (int l = 0; l < 4; ++l) {
    // The shift binds tighter than the mask, so this tests bit l: for 0b0010 only l = 1 passes.
    if (!(c.occupied >> l & 1u)) continue;
    road.Lanes[l].ActiveAIVehicles.emplace_back(0, 0.5f, 1, 0);
    // The record is planted without a spawn, so the count has to be set by hand to match the list.
    road.Lanes[l].TotalActiveAIVehicles = 1;
  }
  // Intersection 4 is the id given to road 1 in the Manager call above.
  if (c.closed) m->CloseIntersection(4);
  // Progress 1 puts the joining vehicle at the end of the lane it comes from.
  AIVehicleLaneData joining(0, 1, 1, 0);
  EXPECT_EQ(m->CanJoinLane(road.Lanes[c.lane], joining, 0.5f, true), c.allowed);
}

// The rules differ by lane: waiting lane 0 is held up by lanes 1 and 3 but not by lane 2 or
// itself, while plain lane 3 is held up only by a waiting lane. ClosedIntersection uses lane 2 to
// show that a closure also stops the lane that never waits.
INSTANTIATE_TEST_SUITE_P(Lanes, IntersectionJoin,
                         ::testing::Values(JoinCase{"WaitingLaneIntoEmpty", 0, 0b0000, false, true},
                                           JoinCase{"WaitingLaneBehindWaitingLane", 0, 0b0010, false, false},
                                           JoinCase{"WaitingLaneBehindPlainLane", 0, 0b1000, false, false},
                                           JoinCase{"WaitingLaneIgnoresNeverWaitingLane", 0, 0b0100, false,
                                                    true},
                                           JoinCase{"WaitingLaneIgnoresItself", 0, 0b0001, false, true},
                                           JoinCase{"NeverWaitingLaneNeverWaits", 2, 0b1011, false, true},
                                           JoinCase{"PlainLaneWaitsForAWaitingLane", 3, 0b0010, false, false},
                                           JoinCase{"PlainLaneIgnoresOthers", 3, 0b1100, false, true},
                                           JoinCase{"ClosedIntersection", 2, 0b0000, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficTest, AnOrdinaryLaneIsJoinableUnlessItsFirstStretchIsTaken) {
  TrafficLaneManager* m = Manager({kStraight[0], {{{0, 0, 200}, {0, 0, 300}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({500, 0, 0}));
  TrafficLaneData& next = LaneOf(m, 1, 0);
  AIVehicleLaneData joining(0, 1, 1, 3);
  struct {
    float ahead;  // progress of the vehicle already on the lane
    bool allowed;
  } cases[] = {
      {0, true} /* exactly at the start: not inside the strict window */, {0.05f, false}, {0.2f, true}};
  // The 0.1 passed to CanJoinLane is 10 m of this 100 m lane. A vehicle at 0.05 stands 5 m in and
  // blocks it; one at 0.2 stands 20 m in and is clear.
  for (auto c : cases) {
    next.ActiveAIVehicles = {AIVehicleLaneData(0, c.ahead, 1, 0)};
    next.TotalActiveAIVehicles = 1;
    EXPECT_EQ(m->CanJoinLane(next, joining, 0.1f, true), c.allowed) << "vehicle ahead at " << c.ahead;
  }
  // The player standing at the new lane's start blocks it, whatever the joining vehicle's mode.
  next.ActiveAIVehicles.clear();
  next.TotalActiveAIVehicles = 0;
  m->ClearMonitoredTransforms();
  // The player stands 5 m past the lane's start at z = 200. The lane was emptied first, so no
  // vehicle can be the cause of the refusal.
  m->AddMonitoredTransform(Player({0, 0, 205}));
  EXPECT_FALSE(m->CanJoinLane(next, joining, 0.1f, true));
}

// With 45 vehicles the count of live objects goes 45, 44, 24, 4, 0: one in the calling frame, then
// at most 20 a frame. Until the last batch, CarObjects and the lane records stay in place.
TEST_F(TrafficTest, DespawnRemovesTwentyVehiclesAFrameAfterTheFirst) {
  TrafficLaneManager* m = Manager({{{{0, 0, 0}, {0, 0, 1000}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({0, 0, -100}));
  // A spacing of 1 m lets 45 vehicles find room on the 1000 m lane.
  m->DistanceBetweenVehicles = 1;
  SpawnUntil(m, 45);
  // CarObjects keeps its entries while the despawn runs, so its size says nothing yet; only
  // entries whose object still exists are counted.
  auto alive = [&] {
    int n = 0;
    for (auto& car : m->CarObjects) n += car.VehicleObj ? 1 : 0;
    return n;
  };
  e.RunDeferred([&] { m->DespawnAllTraffic(); });
  // The total drops to 0 at once, while 44 objects still wait to be destroyed.
  EXPECT_EQ(m->TotalAIVehicles, 0);
  EXPECT_EQ(alive(), 44) << "vehicle 0 in the calling frame";
  EXPECT_FALSE(m->CarObjects[0].VehicleObj);
  e.Frame(1.f / 60);
  EXPECT_EQ(alive(), 24) << "1 to 20";
  EXPECT_TRUE(m->CarObjects[21].VehicleObj);
  e.Frame(1.f / 60);
  EXPECT_EQ(alive(), 4) << "21 to 40";
  EXPECT_EQ(LaneOf(m, 0, 0).TotalActiveAIVehicles, 45) << "lanes are cleared last";
  e.Frame(1.f / 60);
  EXPECT_TRUE(m->CarObjects.empty());
  EXPECT_EQ(LaneOf(m, 0, 0).TotalActiveAIVehicles, 0);
  EXPECT_TRUE(LaneOf(m, 0, 0).ActiveAIVehicles.empty());
  EXPECT_EQ(m->CalcMode0Count + m->CalcMode1Count + m->CalcMode2Count + m->CalcMode3Count, 0);
  m->DespawnAllTraffic();  // nothing left: does nothing
  // Spawning must work again after a finished despawn and after a call that found nothing to do.
  SpawnUntil(m, 1);
}

TEST_F(TrafficTest, SwitchingMapsDuringADespawnLeavesNoStaleRecordsBehind) {
  TrafficLaneManager* m = Manager(kStraight);
  m->TrafficData.push_back(m->TrafficData[0]);  // a second city with the same layout
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({0, 0, 100}));
  SpawnUntil(m, 3);
  // The despawn is still under way when the map changes: vehicles 1 and 2 are left for a later
  // frame, in which map 1 is active. The clean-up must still empty the lanes of map 0.
  e.RunDeferred([&] {
    m->DespawnAllTraffic();
    m->SetActiveMap(1);  // as the gameplay controller does on a city change
  });
  Run(0.1f);
  EXPECT_TRUE(m->CarObjects.empty());
  // Map 0 is reached by its index because map 1 is the active one now.
  EXPECT_EQ(m->TrafficData[0].RoadData[0].Lanes[0].TotalActiveAIVehicles, 0);
  m->SetActiveMap(0);
  // A refused map would leave -1 here, as it would if lane counts and records no longer agreed.
  EXPECT_EQ(m->CachedActiveMap, 0) << "the old city is still sound";
  SpawnUntil(m, 1);
  Run(0.5f);
}

// After a removal the next entry slides into the freed place and the walk steps past it. In {a, a,
// b, a, a} the first a goes, the second is skipped, b stays, the next a goes and the last is
// skipped, leaving {a, b, a}.
TEST_F(TrafficTest, RemovingAMonitoredPointSkipsTheEntryAfterEachRemoval) {
  TrafficLaneManager* m = Manager(kStraight);
  auto* a = Player({0, 0, 0});
  auto* b = Player({1, 0, 0});
  struct {
    std::vector<engine::GameObject*> before;
    std::vector<engine::GameObject*> after;
  } cases[] = {{{a, a}, {a}}, {{a, b, a}, {b}}, {{a, a, a}, {a}}, {{b}, {b}}, {{a, a, b, a, a}, {a, b, a}}};
  for (auto& c : cases) {
    m->ClearMonitoredTransforms();
    for (auto* g : c.before) m->AddMonitoredTransform(g);
    // Adding the same object twice gives two entries; duplicates are not merged.
    EXPECT_EQ(m->CachedTrafficMonitoredTransformCount, static_cast<int>(c.before.size()));
    m->RemoveMonitoredTransform(a);
    ASSERT_EQ(m->TrafficMonitoredTransforms.size(), c.after.size());
    for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(m->TrafficMonitoredTransforms[i].get(), c.after[i]);
    EXPECT_EQ(m->CachedTrafficMonitoredTransformCount, static_cast<int>(c.after.size()));
  }
}

struct BrokenMap {
  const char* name;
  // A plain function pointer is enough, because the lambdas in the table capture nothing.
  void (*breakIt)(game::MapTrafficData&);
  const char* error;
};
void PrintTo(const BrokenMap& c, std::ostream* os) { *os << c.name; }

class BrokenMaps : public TrafficTest, public ::testing::WithParamInterface<BrokenMap> {};

TEST_P(BrokenMaps, AreRefusedWithTheirFirstFault) {
  TrafficLaneManager* m =
      Manager({{{{0, 0, 0}, {0, 0, 100}, {}, {{1, 0}}}}, {{{0, 0, 100}, {0, 0, 200}, {}, {}}}}, {}, false);
  // The map is broken while the manager is still switched off, so it never starts with the intact
  // one.
  GetParam().breakIt(m->TrafficData[0]);
  managerObj->SetActive(true);
  m->SetActiveMap(0);
  EXPECT_EQ(m->CachedActiveMap, -1);
  // CheckMap returns the bare message, and the log holds the same text with the consequence
  // appended.
  EXPECT_EQ(m->CheckMap(0), GetParam().error);
  EXPECT_TRUE(engine::Log::Contains(std::string(GetParam().error) + "; traffic is off"));
  m->AddMonitoredTransform(Player({0, 0, 300}));
  // The point lies 300 m from the start of road 0, so the spawn fails because traffic is off and
  // not because the player is near.
  m->SpawnRandomTrafficVehicle(-1, -1);
  EXPECT_EQ(m->TotalAIVehicles, 0);
  // Stepping with no active map must do no harm.
  Run(0.1f);
}

// Each row spoils one field of an otherwise sound map of two roads with one lane each, so the
// expected text names exactly that field. The stored counts must equal the sizes of their lists,
// and joint ids must name a road and lane that exist.
INSTANTIATE_TEST_SUITE_P(
    Maps, BrokenMaps,
    ::testing::Values(
        BrokenMap{"JointRoad",
                  [](game::MapTrafficData& d) { d.RoadData[0].Lanes[0].JointLanes[0].RoadID = 9; },
                  "Traffic map 0, road 0, lane 0: joint lane 0 names road 9, which the map does not have"},
        BrokenMap{"JointLane",
                  [](game::MapTrafficData& d) { d.RoadData[0].Lanes[0].JointLanes[0].LaneID = 5; },
                  "Traffic map 0, road 0, lane 0: joint lane 0 names lane 5 of road 1, which that road does "
                  "not have"},
        BrokenMap{"JointCount", [](game::MapTrafficData& d) { d.RoadData[0].Lanes[0].JointLaneCount = 3; },
                  "Traffic map 0, road 0, lane 0: JointLaneCount 3 but JointLanes holds 1 entries"},
        BrokenMap{"NoCurve", [](game::MapTrafficData& d) { d.RoadData[1].Lanes[0].Bezier = nullptr; },
                  "Traffic map 0, road 1, lane 0: the lane has no curve (Bezier)"},
        BrokenMap{"RoadCount", [](game::MapTrafficData& d) { d.RoadCount = 7; },
                  "Traffic map 0: RoadCount 7 but RoadData holds 2 roads"},
        BrokenMap{"LaneCount", [](game::MapTrafficData& d) { d.RoadData[1].LaneCount = 4; },
                  "Traffic map 0, road 1: LaneCount 4 but Lanes holds 1 lanes"},
        BrokenMap{"LaneRecordCount",
                  [](game::MapTrafficData& d) { d.RoadData[1].Lanes[0].TotalActiveAIVehicles = 2; },
                  "Traffic map 0, road 1, lane 0: TotalActiveAIVehicles 2 but 0 lane records"},
        BrokenMap{"OwnerRoad", [](game::MapTrafficData& d) { d.RoadData[1].Lanes[0].RoadID = 0; },
                  "Traffic map 0, road 1, lane 0: RoadID 0 is not the road that holds the lane"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficTest, LanesOfASwitchedOffCityAreMeasuredWhenTheirMapIsChecked) {
  TrafficLaneManager* m = Manager(kStraight);
  auto* city = e.CreateObject("City");
  // The city is switched off before it gets its children, so the lane's curve is never active and
  // has to be measured on demand.
  city->SetActive(false);
  auto* start = e.CreateObject("Lane", city);
  auto* end = e.CreateObject("End", start);
  end->SetPosition({0, 0, 50});
  auto* curve = start->AddComponent<LaneBezierHandler>();
  curve->IsStartPoint = true;
  curve->EndPoint = end;
  // The curve has to be in place before SetActiveMap, which checks the map and refuses a lane
  // without one.
  m->TrafficData[0].RoadData[0].Lanes[0].Bezier = curve;
  m->SetActiveMap(0);
  EXPECT_EQ(m->CachedActiveMap, 0);
  EXPECT_FLOAT_EQ(curve->GetLength(10, false), 50);
  // Turning +Z by the curve's direction must give +Z again, since the lane runs from z = 0 to z =
  // 50.
  EXPECT_NEAR((curve->GetDirection(0.5f) * Vec3(0, 0, 1)).z, 1, 1e-5f);
}

TEST_F(TrafficTest, AMissingMapTurnsTrafficOff) {
  TrafficLaneManager* m = Manager(kStraight);
  // Starting from a working map shows that a bad index switches traffic off and does not leave the
  // previous map running.
  m->SetActiveMap(0);
  EXPECT_EQ(m->CachedActiveMap, 0);
  m->SetActiveMap(3);
  EXPECT_EQ(m->CachedActiveMap, -1);
  EXPECT_TRUE(engine::Log::Contains("Traffic map 3 does not exist (1 maps); traffic is off"));
  m->SpawnRandomTrafficVehicle(-1, -1);
  EXPECT_EQ(m->TotalAIVehicles, 0);
}

TEST_F(TrafficTest, ALaneRecordMovingIntoALaterLaneStepsTwiceThatFrame) {
  // Lane 0 leads into lane 1 of the same road: a record crossing over in lane 0's turn gets
  // lane 1's turn in the same pass.
  TrafficLaneManager* m =
      Manager({{{{0, 0, 0}, {0, 0, 100}, {}, {{0, 1}}}, {{0, 0, 100}, {0, 0, 200}, {}, {}}}});
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({40, 0, -40}));
  SpawnUntil(m, 1, 0, 0);
  Run(0.2f);
  auto& rec = LaneOf(m, 0, 0).ActiveAIVehicles[0];
  // On a 100 m lane this leaves 1 cm, so the record crosses over within the single frame below.
  rec.VehicleProgress = 0.9999f;
  rec.VehicleSpeed = 1;
  rec.TimeUntilNextProgressCheck = 1;
  e.Frame(1.f / 60);
  // From here on rec is not used, because its record has left lane 0's list.
  ASSERT_EQ(LaneOf(m, 0, 1).TotalActiveAIVehicles, 1);
  EXPECT_GT(LaneOf(m, 0, 1).ActiveAIVehicles[0].VehicleProgress, 0) << "already advanced on the new lane";
}

}  // namespace
}  // namespace test

namespace test {
namespace {

struct DriverCase {
  const char* name;
  game::UpdateModes calculations;
  game::UpdateModes movement;
};
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

class Drivers : public TrafficTest, public ::testing::WithParamInterface<DriverCase> {};

// The lane step and the placement each run in the per-frame update or in the physics step, as set.
TEST_P(Drivers, RunTheLaneStepAndPlacementWhereSet) {
  const DriverCase& c = GetParam();
  TrafficLaneManager* m = Manager(kStraight);
  m->UpdateCalculationsOn = c.calculations;
  m->UpdateMovementOn = c.movement;
  m->SetActiveMap(0);
  m->AddMonitoredTransform(Player({30, 0, 100}));
  SpawnUntil(m, 1);
  Run(0.2f);
  // Update and FixedUpdate are called by hand below, without an engine frame to set the time step,
  // so it is set here.
  e.time().deltaTime = 1.f / 60;
  AIVehicleLaneData& rec = LaneOf(m, 0, 0).ActiveAIVehicles[0];
  engine::GameObject* obj = m->CarObjects[0].VehicleObj.get();
  for (bool perFrame : {true, false}) {
    float before = rec.VehicleProgress;
    // This position is far off the lane, so any placement is sure to change it.
    obj->SetPosition({99, 99, 99});
    perFrame ? m->Update() : m->FixedUpdate();
    // For StepPerFramePlacePerStep the first round gives calcHere true and moveHere false, and the
    // second round the reverse. Comparing with == also catches work done in the wrong callback,
    // not just work left out.
    bool calcHere = (c.calculations == game::UpdateModes::Update) == perFrame;
    bool moveHere = (c.movement == game::UpdateModes::Update) == perFrame;
    EXPECT_EQ(rec.VehicleProgress > before, calcHere) << (perFrame ? "per frame" : "per physics step");
    EXPECT_EQ(obj->position() != Vec3(99, 99, 99), moveHere) << (perFrame ? "per frame" : "per physics step");
  }
}

// The rows cover each pairing of the two settings; the mixed ones show that neither setting drags
// the other along.
INSTANTIATE_TEST_SUITE_P(
    Lanes, Drivers,
    ::testing::Values(
        DriverCase{"BothPerFrame", game::UpdateModes::Update, game::UpdateModes::Update},
        DriverCase{"BothPerStep", game::UpdateModes::FixedUpdate, game::UpdateModes::FixedUpdate},
        DriverCase{"StepPerFramePlacePerStep", game::UpdateModes::Update, game::UpdateModes::FixedUpdate},
        DriverCase{"StepPerStepPlacePerFrame", game::UpdateModes::FixedUpdate, game::UpdateModes::Update}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
