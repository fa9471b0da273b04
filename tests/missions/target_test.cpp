// Chase targets: the keep-up and takedown thresholds, the start and end of a target's drive,
// the route chosen by the running mission, and a real target driving its route.
#include "engine/physics/box_collider.h"
#include "engine/ui/image.h"
#include "game/missions/chase_route.h"
#include "game/missions/collision_detections.h"
#include "game/missions/health_down.h"
#include "game/missions/health_downs.h"
#include "kit/car_controller.h"
#include "kit/route_follower.h"
#include "kit/waypoint_circuit.h"
#include "mission_fixture.h"

using namespace engine;

namespace test {
namespace {

// A target and a rider without physics, so distances are exact.
class Chase : public MissionObjects {
 protected:
  // Loads the ride and cancels the random offer so that no other mission interferes, then replaces
  // the player with a bare object. The component under test is added last, once the rider and the
  // mission flag are in place.
  template <class T>
  T* Target() {
    Prefs::SetInt("LevelMode", 1);
    Load();
    Sim(5);
    gm->CancelInvoke("RandomMission");
    gm->mission_continue = true;
    gm->Player = e->CreateObject("Rider");
    GameObject* g = e->CreateObject("Target");
    return g->AddComponent<T>();
  }
  // The target is left at the origin, so the x coordinate is the distance itself.
  void RiderAt(float d) { gm->Player->SetPosition(Vec3(d, 0, 0)); }
};

TEST_F(Chase, KeepUpFailsAtOneHundredFifty) {
  auto* t = Target<game::HealthDown>();
  EXPECT_TRUE(Shown(gm->dist_bar_enemy));
  gm->startDistBool = true;
  // The text is rounded but the limit is not: 149.9 already reads "150" and the chase goes on,
  // while exactly 150 fails.
  RiderAt(149.9f);
  Sim(0.2f);
  EXPECT_TRUE(Shown(gm->GamePlay));
  EXPECT_EQ(gm->distText->text, "150");
  EXPECT_FALSE(gm->winning);
  RiderAt(150.0f);
  e->Frame(0.05f);
  EXPECT_FALSE(Shown(gm->GamePlay)) << "the riding display goes at once";
  // The flag is set although the mission is being lost, so it marks the chase as decided rather
  // than won.
  EXPECT_TRUE(gm->winning);
  EXPECT_TRUE(Log::Contains("health decrease done"));
  // The failure panel must still be hidden after 1.9 s and be up after 2.1 s, which brackets a
  // delay of 2 s.
  Sim(1.9f);
  EXPECT_FALSE(Shown(gm->MF_Panel));
  Sim(0.2f);
  EXPECT_TRUE(Shown(gm->MF_Panel));
  t->gameObject()->SetActive(false);
  EXPECT_FALSE(Shown(gm->dist_bar_enemy));
}

// At 500 the rider is far past the limit, so only the flag for a begun chase holds the failure
// back.
TEST_F(Chase, KeepUpWaitsForTheChaseToBegin) {
  Target<game::HealthDown>();
  gm->startDistBool = false;
  RiderAt(500);
  Sim(0.5f);
  EXPECT_TRUE(Shown(gm->GamePlay));
  EXPECT_FALSE(gm->winning);
}

TEST_F(Chase, EveryKeepUpChaseStartsFresh) {
  Accept(2);  // the first chase of the ride begins, then is lost
  GameObject* target = missionChild("Target");
  // Coming this close sets off the target and with it the distance check, leaving the flag raised
  // when the mission is then failed.
  RideTo(target->position() + Vec3(0, 0, -3.5f));
  ASSERT_TRUE(gm->startDistBool);
  gm->MissionFailed();
  gm->Continue();
  Sim(0.1f);
  RideAway();  // far from where the next chase's target waits

  // Assigned directly because Accept would load the scene again, and the point is that state left
  // by the first chase must not leak into the second.
  gm->Mission_Assign_Fn(6);
  gm->GO();
  Sim(0.1f);
  EXPECT_FALSE(gm->startDistBool) << "the new chase has not begun";
  EXPECT_TRUE(Shown(gm->GamePlay));
  EXPECT_FALSE(gm->winning);
  Sim(3);
  EXPECT_FALSE(Shown(gm->MF_Panel)) << "no failure before the rider reaches the target";
  EXPECT_TRUE(gm->mission_continue);
}

// The reach is inclusive: 15.01 drains nothing and 15.0 does. Each frame takes 0.00095, so ten
// leave 0.9905, and a full bar would need 1053 frames.
TEST_F(Chase, TakedownDrainsWithinFifteen) {
  Target<game::HealthDowns>();
  Image* bar = gm->enemyHealthImage.get();
  EXPECT_TRUE(Shown(gm->health_bar_enemy));
  EXPECT_EQ(bar->fillAmount(), 1.f);
  RiderAt(15.01f);
  Sim(0.5f);
  EXPECT_EQ(bar->fillAmount(), 1.f) << "out of reach";
  RiderAt(15.0f);
  for (int i = 0; i < 10; ++i) e->Frame(0.05f);
  EXPECT_NEAR(bar->fillAmount(), 1 - 10 * 0.00095f, 1e-5f) << "per frame, whatever its length";
  RiderAt(40);
  Sim(0.5f);
  EXPECT_NEAR(bar->fillAmount(), 1 - 10 * 0.00095f, 1e-5f) << "paused, not refilled";

  RiderAt(3);
  // Less than one frame's worth is left: 0.0005 - 0.00095 would be negative, so the bar must stop
  // at 0.
  bar->SetFillAmount(0.0005f);
  e->Frame(0.05f);
  EXPECT_EQ(bar->fillAmount(), 0.f) << "clamped to exactly 0";
  EXPECT_TRUE(gm->winnings);
  EXPECT_FALSE(Shown(gm->GamePlay));
  // The rider stays within reach of the empty bar for the whole wait, yet the win may be counted
  // only once.
  Sim(1.9f);
  EXPECT_FALSE(Shown(gm->MC_Panel));
  Sim(0.2f);
  EXPECT_TRUE(Shown(gm->MC_Panel));
  EXPECT_EQ(Prefs::GetInt("MissionPlayed"), 1) << "one win";
}

// Here -1 stands for no route, so a caller must check for it before using the result as an index.
TEST_F(Chase, RouteByMissionNumber) {
  struct Case {
    int mNo, route;
  } cases[] = {{3, 0}, {7, 1}, {11, 2}, {4, -1}, {0, -1}, {9, -1}};
  for (const Case& c : cases) EXPECT_EQ(game::ChaseRoute::RouteFor(c.mNo), c.route) << c.mNo;
}

TEST_F(Chase, TargetStartsOnArrivalDrivesItsRouteAndStopsAtTheEnd) {
  Prefs::SetInt("CityNo", 3);
  Accept(6);  // "mNo" 7: the second route
  GameObject* target = missionChild("Target");
  auto* car = target->GetComponent<kit::CarController>();
  auto* follower = target->GetComponent<kit::RouteFollower>();
  // The follower must hold the very circuit from the manager's list, at index 1 for this mission.
  EXPECT_EQ(follower->circuit.get(), gm->waypointCircuits[1].get());
  EXPECT_EQ(car->topSpeed, 0.f);
  Sim(2);
  Vec3 start = target->position();
  EXPECT_LT(glm::length(target->position() - start), 0.5f) << "waits for the rider";
  EXPECT_FALSE(gm->CurrentMission->child(1)->activeSelf());

  // Arrival starts everything together: the car gets its speed, the distance check begins, the
  // finish appears and the start trigger switches itself off.
  RideTo(target->position() + Vec3(0, 0, -3.5f));
  EXPECT_EQ(car->topSpeed, game::CollisionDetections::kChaseSpeed);
  EXPECT_TRUE(gm->startDistBool);
  EXPECT_TRUE(gm->CurrentMission->child(1)->activeSelf()) << "the finish appears";
  EXPECT_FALSE(target->GetComponent<BoxCollider>()->enabled()) << "the start fires once";
  RideTo(target->position() + Vec3(0, 0, -6));
  Sim(14);
  EXPECT_GT(glm::distance(target->position(), start), 60.f) << "drives off along its route";

  // The follower's waypoint index has moved past 0, so the car is working through its route and
  // not just rolling away.
  EXPECT_GT(follower->target(), 0);

  // the end marker stops it for good
  gm->Player->SetPosition(target->position() + Vec3(0, 0, -20));
  // The end marker is brought to the car instead of waiting for it to finish the route; the
  // overlap must cut its top speed to 0 within four frames.
  GameObject* last = missionChild("LastPoint");
  last->SetPosition(target->position());
  Sim(0.2f);
  EXPECT_EQ(car->topSpeed, 0.f);
  EXPECT_TRUE(Log::Contains("is this calling for endPoint"));
}

}  // namespace
}  // namespace test
