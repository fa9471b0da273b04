// The mission clock: its label sequence, expiry and failure, restart on re-enabling, resume.
#include "game/missions/timer.h"

#include "engine/physics/box_collider.h"
#include "mission_fixture.h"

using namespace engine;

namespace test {
namespace {

// Drives the mission clock through the loaded game scene: a test places a timer with a chosen
// limit, lets simulated time run, and reads the label, the panels and the player's body. Place has
// to come first in a test, because it loads the scene whose objects the checks read and puts the
// mission into its running state.
class Clock : public MissionObjects {
 protected:
  // A timer with `limit` in a mission that has just been accepted.
  game::Timer* Place(int limit) {
    Prefs::SetInt("LevelMode", 1);
    Load();
    Sim(5);
    gm->CancelInvoke("RandomMission");
    gm->mission_continue = true;
    GameObject* g = e->CreateObject("Timed");
    // The object stays inactive until CountDown is set, because enabling it starts the clock;
    // enabled earlier, it would start from the wrong limit.
    g->SetActive(false);
    auto* t = g->AddComponent<game::Timer>();
    t->CountDown = limit;
    g->SetActive(true);
    return t;
  }
  std::string clock() const { return label(gm->Timer_text_obj, 0); }
};

TEST_F(Clock, LabelsForALimitOf65) {
  game::Timer* t = Place(65);
  EXPECT_EQ(clock(), "00");
  EXPECT_TRUE(Shown(gm->Timer_text_obj));
  EXPECT_EQ(Prefs::GetInt("s_hit", -1), -1) << "stored before the first frame";
  e->Frame(0.05f);
  EXPECT_EQ(Prefs::GetInt("s_hit", -1), 0);
  EXPECT_FALSE(Shown(gm->cashBarObj));
  const char* expected[] = {"1:04", "1:03", "1:02", "1:01", "1:00", "0:59"};
  for (const char* want : expected) {
    // The first tick takes 65 down to 64, so the first label seen is 1:04, and the sixth second
    // gives 59, or 0:59.
    Sim(1);
    EXPECT_EQ(clock(), want);
  }
  t->gameObject()->SetActive(false);
  EXPECT_FALSE(Shown(gm->Timer_text_obj));
  EXPECT_FALSE(t->IsInvoking("Timer_Start"));
  t->gameObject()->SetActive(true);
  EXPECT_EQ(t->CountDown, 65) << "re-enabling restarts from the whole limit";
  Sim(1);
  EXPECT_EQ(clock(), "1:04");
}

TEST_F(Clock, ExpiryFailsTheMissionTwoSecondsLater) {
  Place(0);
  // The samples straddle two moments: 0.9 s and 1.1 s lie either side of the first tick, 1.9 s and
  // 2.1 s either side of the failure.
  Sim(0.9f);
  EXPECT_TRUE(Shown(gm->GamePlay));
  Sim(0.2f);  // the first tick finds no time left
  EXPECT_FALSE(Shown(gm->Timer_text_obj));
  EXPECT_FALSE(Shown(gm->GamePlay));
  EXPECT_EQ(gm->Player->GetComponent<Rigidbody>()->drag(), 10.f);
  EXPECT_FALSE(Shown(gm->MF_Panel));
  Sim(0.8f);
  EXPECT_FALSE(Shown(gm->MF_Panel));
  Sim(0.2f);
  EXPECT_TRUE(Shown(gm->MF_Panel)) << "2 s after the template was placed";
  EXPECT_EQ(links.events.back().first, "MissionFailed");
}

TEST_F(Clock, ResumeGivesThreeMinutes) {
  game::Timer* t = Place(0);
  Sim(1.1f);
  t->ResumeTimer();
  EXPECT_TRUE(Shown(gm->Timer_text_obj));
  // Three minutes are 180 s, and one tick leaves 179, shown as 2:59.
  Sim(1);
  EXPECT_EQ(clock(), "2:59");
}

TEST_F(Clock, RiderEnteringStartsASecondSeries) {
  game::Timer* t = Place(65);
  t->gameObject()->AddComponent<BoxCollider>()->SetIsTrigger(true);
  // One tick has passed here, leaving 64; two series then take one each during the next second,
  // which leaves 62.
  Sim(1.02f);
  t->OnTriggerEnter(*rider());
  Sim(1);
  EXPECT_EQ(clock(), "1:02") << "two series: two seconds a second";
}

}  // namespace
}  // namespace test
