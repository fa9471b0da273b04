// The mission offer cycle and a mission's start, result and continue, through the gameplay
// scene with its twelve templates.
#include <set>

#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/city/city_generator.h"
#include "game/city/city_plan.h"
#include "game/common/show.h"
#include "game/missions/handle_checkpoint.h"
#include "game/missions/road_grid.h"
#include "game/missions/road_point.h"
#include "game/texts/texts.h"
#include "kit/minimap.h"
#include "kit/route_follower.h"
#include "kit/text_animation.h"
#include "kit/waypoint_circuit.h"
#include "ride_fixture.h"

using namespace engine;

namespace test {
namespace {

// Drives the gameplay scene in simulated time and compares its timers, panels, stored preferences
// and recorded service calls with what the clock says they should be. Sim runs fixed 50 ms frames,
// and SimTo turns an absolute engine time into such a run. Accept loads the ride, waits for the
// first offer and puts a chosen mission in its place; other tests call Mission_Assign_Fn and then
// GO themselves, in that order, because GO starts the mission assigned before it. MissionsInCity
// repeats the template and route checks in cities 0 to 3. Preferences that choose mode and city
// are written before Load.
class Missions : public Ride {
 protected:
  void Sim(float seconds) {
    // Rounded, not truncated: 0.1f / 0.05f may land just under a whole number, and a lost frame
    // would shift the checks that sit close to a timer.
    int frames = static_cast<int>(std::lround(seconds / 0.05f));
    for (int i = 0; i < frames; ++i) e->Frame(0.05f);
  }
  // A time already past gives a negative frame count, so nothing runs and the clock stays where it
  // is.
  void SimTo(float t) { Sim(t - e->time().time); }
  bool offer() const { return Shown(gm->mission_Assign_panel); }
  int count(const std::string& event) const {
    int n = 0;
    // The comparison adds 1 for a matching name and 0 otherwise; the parameters play no part.
    for (auto& [name, params] : links.events) n += name == event;
    return n;
  }
  // Loads the ride in mission mode and accepts mission `n` once the ride is up.
  void Accept(int n) {
    Prefs::SetInt("LevelMode", 1);
    Load();
    SimTo(15.2f);  // the first offer is up; take mission n in its place
    // Assigning by hand replaces the randomly drawn mission, so the test knows which template GO
    // will start.
    gm->Mission_Assign_Fn(n);
    gm->GO();
  }
};

TEST_F(Missions, OfferCycleSpacing) {
  Prefs::SetInt("LevelMode", 1);
  Load();
  // The checks sit 0.2 s to either side of the due time, here 3 + 12 = 15 s, which is four frames
  // of slack.
  SimTo(14.8f);  // the display opened at 3 s; the first offer comes 12 s later
  EXPECT_FALSE(offer());
  SimTo(15.2f);
  ASSERT_TRUE(offer());
  EXPECT_TRUE(Shown(gm->tapAcceptArrow));
  // The drawn mission is random, so the expected title comes from CurrentMissionNo; the number
  // shown is one higher than the index.
  EXPECT_EQ(gm->missionText->text, "MISSION " + std::to_string(gm->CurrentMissionNo + 1));
  // The array holds text keys, so the expected words go through texts::Get. fullText() is the
  // whole description, even while the animation has typed only part of it.
  EXPECT_EQ(gm->Mission_des_text->fullText(),
            game::texts::Get(gm->Mission_description_string[gm->CurrentMissionNo]));
  SimTo(22.8f);
  EXPECT_TRUE(offer());
  SimTo(23.2f);
  EXPECT_FALSE(offer()) << "left alone, it closes after 8 s";
  EXPECT_FALSE(Shown(gm->tapAcceptArrow));
  SimTo(37.8f);
  EXPECT_FALSE(offer());
  SimTo(38.2f);
  EXPECT_TRUE(offer()) << "the next one 15 s after the time-out, 23 s after the first";

  // Declined at about 38.2 s, which makes the next offer due at about 53.2 s, between the checks
  // at 52.8 and 53.4. The 8 s time-out of the declined offer would have fallen at 46 s.
  gm->Abort();
  EXPECT_FALSE(offer());
  SimTo(52.8f);
  EXPECT_FALSE(offer()) << "the cancelled time-out brings no extra offer";
  SimTo(53.4f);
  EXPECT_TRUE(offer()) << "15 s after declining";
}

TEST_F(Missions, OfferWaitsWhilePausedOrOutOfFuel) {
  Prefs::SetInt("LevelMode", 1);
  Load();
  Sim(5);
  game::Show(gm->Fuel_Panel, true);
  // Called directly at 5 s, well before the first scheduled offer at 15 s, with the fuel panel
  // opened by hand. The offer must stay closed and the call must be pending for later.
  gm->RandomMission();
  EXPECT_FALSE(offer());
  EXPECT_TRUE(gm->IsInvoking("RandomMission"));
}

TEST_F(Missions, DrawIsFirstFiveUntilFiveCompletions) {
  Load();
  // A fixed seed makes the draws repeat from run to run. With 400 even draws among five missions,
  // missing one is practically impossible, so the exact set can be compared.
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) seen.insert(gm->PlayerClosestMissionNO());
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
  // The draw returns its number and also leaves it in RandomNumber.
  EXPECT_EQ(gm->PlayerClosestMissionNO(), gm->RandomNumber);
  Prefs::SetInt("MissionPlayed", 5);
  seen.clear();
  for (int i = 0; i < 800; ++i) seen.insert(gm->PlayerClosestMissionNO());
  EXPECT_EQ(seen.size(), 12u);
  // Twelve different numbers with 11 as the largest make up the indexes 0 to 11, as long as none
  // is negative.
  EXPECT_EQ(*seen.rbegin(), 11);
}

TEST_F(Missions, OfferTitles) {
  Load();
  // The two ends of the mission range; index 11 also shows that a two-digit number is written
  // properly.
  for (auto [n, title] : {std::pair{0, "MISSION 1"}, {11, "MISSION 12"}}) {
    gm->Mission_Assign_Fn(n);
    EXPECT_EQ(gm->missionText->text, title);
    EXPECT_EQ(gm->CurrentMissionNo, n);
    EXPECT_TRUE(gm->Mission_des_text->playing());
  }
}

TEST_F(Missions, AcceptStartsTheMission) {
  Accept(3);
  EXPECT_TRUE(gm->CurrentMission);
  // The stored number counts from one: mission index 3 is saved as 4.
  EXPECT_EQ(Prefs::GetInt("mNo"), 4);
  EXPECT_TRUE(gm->mission_continue);
  EXPECT_FALSE(offer());
  // Accepting must cancel the offer's 8 s time-out, or it would fire in the middle of the mission.
  EXPECT_FALSE(gm->IsInvoking("CloseMAssignPanel"));
  EXPECT_FALSE(gm->IsInvoking("Timer_Start"));
  EXPECT_FALSE(Shown(gm->watchAdBtn));
  EXPECT_FALSE(Shown(gm->cashBarObj));
  EXPECT_TRUE(Shown(gm->miniMapCircleObj));
  EXPECT_FALSE(gm->TrafficCheck);
  EXPECT_EQ(links.vehicles, 0) << "traffic removed";
  EXPECT_TRUE(Log::Contains("4value isssssssssssssssss"));
  // Longer than the 23 s from one unanswered offer to the next, so an offer cycle still running
  // would show up here.
  Sim(40);
  EXPECT_FALSE(offer()) << "no offer while the mission runs";
}

TEST_F(Missions, TheMapPointsAtWhatTheMissionWantsReachedNow) {
  struct Case {
    int mission;
    const char* first;  // what the map points at when the mission starts
    const char* next;   // once that is reached
  } cases[] = {{0, "Point0", "Point1"}, {4, "PickUp", "DropOff"}, {2, "Target", "Target"}};
  Prefs::SetInt("LevelMode", 1);
  // The scene is loaded afresh for each case, so the map and the mission are looked up again
  // inside the loop and not kept from the case before.
  for (const Case& c : cases) {
    Load();
    Sim(1.1f);  // the city and the bike are up
    auto* map = gm->MiniMap->GetComponent<kit::MiniMap>();
    ASSERT_NE(map, nullptr);
    Sim(0.1f);
    EXPECT_EQ(map->objective(), nullptr) << "no mission, nothing to reach";
    gm->Mission_Assign_Fn(c.mission);
    gm->GO();
    Sim(0.1f);
    GameObject* mission = gm->CurrentMission.get();
    ASSERT_NE(mission, nullptr);
    ASSERT_NE(map->objective(), nullptr) << "mission " << c.mission;
    EXPECT_EQ(map->objective()->name, c.first) << "mission " << c.mission;
    // Reached, as the point's own trigger handles it: the next one shows, this one goes.
    if (c.mission == 0) mission->GetComponent<game::Handle_checkPoint>()->Active_next();
    // Stands in for the pick-up trigger by switching on the template's fourth child, the point
    // that must be shown next.
    if (c.mission == 4) mission->child(3)->SetActive(true);
    if (c.mission == 2) mission->child(1)->SetActive(true);  // the chase's finish opens
    // Checkpoints and the pick-up go away once reached. The chase target stays active, and the map
    // must keep pointing at it although the finish has opened, hence "Target" twice in the table.
    map->objective()->SetActive(c.mission == 2);
    Sim(0.1f);
    ASSERT_NE(map->objective(), nullptr) << "mission " << c.mission;
    EXPECT_EQ(map->objective()->name, c.next) << "mission " << c.mission;
    gm->MissionComplete();
    Sim(0.1f);
    EXPECT_EQ(map->objective(), nullptr) << "mission " << c.mission << " decided";
  }
}

TEST_F(Missions, CompleteOncePaysAndCounts) {
  Accept(7);
  // Taken after the mission starts, so that only ads shown by the result are counted.
  int shows = links.interstitialShows;
  gm->MissionComplete();
  // The second call must change nothing: paying twice would give 300 coins, and the counters below
  // would read 2.
  gm->MissionComplete();
  EXPECT_EQ(Prefs::GetInt("GameScore"), 200) << "the opening 100 + 100, once";
  EXPECT_EQ(gm->Cash_text->text, "200");
  EXPECT_EQ(gm->Cash_text_win->text, "200");
  EXPECT_EQ(Prefs::GetInt("MissionPlayed"), 1);
  EXPECT_TRUE(Shown(gm->MC_Panel));
  EXPECT_FALSE(Shown(gm->GamePlay));
  EXPECT_EQ(links.interstitialShows, shows + 1);
  EXPECT_EQ(count("MissionComplete"), 1);
  EXPECT_EQ(links.events.back().second,
            (game::AnalyticsService::Params{{"Mode", "MissionCompleted"}, {"LevelNo", "8"}}));
  const auto& msgs = gm->timerString;
  // The panel may show any one of the messages, so the text is looked for among the translations
  // of the whole list.
  EXPECT_NE(
      std::find_if(msgs.begin(), msgs.end(),
                   [&](const std::string& key) { return game::texts::Get(key) == gm->timerText->text; }),
      msgs.end());
  gm->MissionFailed();
  EXPECT_FALSE(Shown(gm->MF_Panel)) << "a second result is ignored";
}

TEST_F(Missions, FailThenContinueRestoresTrafficAndFuel) {
  Accept(0);
  gm->MissionFailed();
  EXPECT_TRUE(Shown(gm->MF_Panel));
  // The default of -1 tells a stored balance from a key that was never written; the same trick
  // serves mNo below, where 0 is the expected value.
  EXPECT_EQ(Prefs::GetInt("GameScore", -1), 100) << "no coins beyond the opening balance";
  EXPECT_EQ(Prefs::GetInt("MissionPlayed"), 0);
  EXPECT_EQ(links.events.back().second,
            (game::AnalyticsService::Params{{"Mode", "TimeEnd"}, {"LevelNo", "1"}}));
  game::Show(gm->MC_Panel, false);
  // Drag is raised by hand so that the 0 expected after Continue can only come from a reset.
  gm->Player->GetComponent<Rigidbody>()->SetDrag(10);
  gm->Continue();
  EXPECT_FALSE(Shown(gm->MF_Panel));
  EXPECT_TRUE(Shown(gm->GamePlay));
  EXPECT_EQ(links.vehicles, 15) << "traffic is back at once";
  EXPECT_EQ(Prefs::GetInt("mNo", -1), 0);
  EXPECT_EQ(gm->Player->GetComponent<Rigidbody>()->drag(), 0.f);
  EXPECT_TRUE(Shown(gm->watchAdBtn));
  EXPECT_TRUE(Shown(gm->cashBarObj));
  EXPECT_FALSE(Shown(gm->health_bar_enemy));
  Sim(0.1f);
  EXPECT_FALSE(gm->CurrentMission) << "the template is gone";
  EXPECT_EQ(Count("Mission 0"), 0);
  // Since Continue 0.1 + 1.3 = 1.4 s have passed, just short of the 1.5 s fuel restart; the next
  // 0.2 s crosses it. The offer is bracketed the same way, at 14.9 and 15.3 s.
  Sim(1.3f);
  EXPECT_FALSE(gm->IsInvoking("Timer_Start"));
  Sim(0.2f);
  EXPECT_TRUE(gm->IsInvoking("Timer_Start")) << "fuel restarts 1.5 s after continue";
  SimTo(e->time().time + 13.3f);
  EXPECT_FALSE(offer());
  Sim(0.4f);
  EXPECT_TRUE(offer()) << "the next offer 15 s after continue";
}

// The cities differ in their streets, so each one is a test of its own.
class MissionsInCity : public Missions, public ::testing::WithParamInterface<int> {
 protected:
  void LoadCity() {
    Prefs::SetInt("CityNo", GetParam());
    Prefs::SetInt("LevelMode", 1);
    Load();
    // Goes past the opening of the riding display at 3 s but stays short of the first offer at 15
    // s, so the tests assign missions without one in the way.
    Sim(4);
  }
};

TEST_P(MissionsInCity, EveryTemplateBuilds) {
  const int city = GetParam();
  LoadCity();
  Vec3 spawn = gm->position_to_create_player[city]->position();
  // The city may hang on CityObj or sit in its slot of the City array; the plan is read from
  // whichever holds it.
  const GameObject* cityObject = gm->CityObj ? gm->CityObj.get() : gm->City[size_t(city)].object.get();
  const game::city::CityPlan* plan = cityObject->GetComponent<game::CityGenerator>()->plan();
  ASSERT_NE(plan, nullptr);
  for (int n = 0; n < 12; ++n) {
    gm->Mission_Assign_Fn(n);
    gm->GO();
    ASSERT_TRUE(gm->CurrentMission) << "mission " << n;
    Sim(0.1f);
    // every placed point lies on a road of this city, near its spawn point
    game::missions::RoadGrid grid = game::missions::RoadGrid::Active();
    ASSERT_GT(grid.roads.size(), 6u);
    // Inactive points are included, because later points of a mission stay hidden until the ones
    // before are reached.
    for (auto* p : gm->CurrentMission->GetComponentsInChildren<game::RoadPoint>(true)) {
      Vec3 at = p->gameObject()->position();
      bool onRoad = false;
      for (const auto& r : grid.roads)
        onRoad |= at.x >= r.min.x && at.x <= r.max.x && at.z >= r.min.y && at.z <= r.max.y;
      EXPECT_TRUE(onRoad) << "mission " << n << " " << p->gameObject()->name;
      EXPECT_TRUE(plan->InPlayArea(at)) << "mission " << n << " " << p->gameObject()->name;
      // Measured on the ground plane only, so a hilly city's height differences do not count. The
      // limit grows with the grid's stretch: at 1.5 it would be 375.
      EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(spawn.x, spawn.z)),
                250.f * grid.stretch);  // the authored area, snapped
    }
    // Ends the mission and returns to riding, so that the next template starts in the same ride
    // with the last one cleared away.
    gm->MissionFailed();
    gm->Continue();
    Sim(0.1f);
  }
}

TEST_P(MissionsInCity, ChaseRoutesRunAlongStreets) {
  LoadCity();
  gm->Mission_Assign_Fn(2);  // a chase: its template lays the routes on this city
  gm->GO();
  Sim(0.1f);
  game::missions::RoadGrid grid = game::missions::RoadGrid::Active();
  ASSERT_FALSE(grid.roads.empty());
  GameObject* target = gm->CurrentMission->child(0);
  ASSERT_TRUE(target->GetComponent<kit::RouteFollower>());
  for (auto& circuit : gm->waypointCircuits) {
    const auto& w = circuit->waypoints;
    for (size_t i = 0; i < w.size(); ++i) {  // from the target's start to the route's end
      // Leg 0 runs from the target's own position to the first waypoint; later legs join
      // neighbouring waypoints.
      const Vec3 a = i ? w[i - 1]->position() : target->position(), b = w[i]->position();
      EXPECT_GT(glm::distance(a, b), 1.f) << "leg " << i << ": no empty leg";
      if (i >= 1) {  // no leg turns straight back: the car cannot turn round in its lane
        const Vec3 before = a - (i >= 2 ? w[i - 2]->position() : target->position());
        // The dot product is compared with -0.7 times both lengths, so a turn may be up to about
        // 134 degrees. A right-angled corner gives 0 and passes; a full reversal gives -1 and
        // fails.
        EXPECT_GT(glm::dot(Vec2(before.x, before.z), Vec2(b.x - a.x, b.z - a.z)),
                  -0.7f * glm::length(Vec2(before.x, before.z)) * glm::length(Vec2(b.x - a.x, b.z - a.z)))
            << circuit->gameObject()->name << " leg " << i;
      }
      // every stretch of a leg lies on a road: no leg cuts across a block or a lawn (a sloped
      // street's footprint stops just short of the crossing it meets)
      constexpr float kSeam = 2;
      // Takes 41 points including both ends, so a 100 m leg is sampled every 2.5 m.
      for (int k = 0; k <= 40; ++k) {
        const Vec3 at = glm::mix(a, b, k / 40.f);
        bool onRoad = false;
        for (const auto& r : grid.roads)
          onRoad |= at.x >= r.min.x - kSeam && at.x <= r.max.x + kSeam && at.z >= r.min.y - kSeam &&
                    at.z <= r.max.y + kSeam;
        // An assertion, so the first point off the road ends the test instead of reporting dozens
        // along the same bad leg.
        ASSERT_TRUE(onRoad) << circuit->gameObject()->name << " leg " << i << " at " << at.x << "," << at.z;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cities, MissionsInCity, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Names the runs City0 to City3 in the test output; GoogleTest wants
                           // letters, digits or underscores here.
                           return "City" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace test
