// A checkpoint course through the real template and physics: counter texts and captions, one
// point at a time, the tenth completing the mission 1 s later, traffic leaving points alone.
#include "engine/physics/box_collider.h"
#include "game/missions/checkpoint_course.h"
#include "game/missions/handle_checkpoint.h"
#include "game/texts/texts.h"
#include "mission_fixture.h"

using namespace engine;

namespace test {
namespace {

using Course = MissionObjects;

// Each mission number must agree in three places: the counter's caption, the log line and the
// wording of the offer.
TEST_F(Course, CaptionsByMissionNumber) {
  Load();
  struct Case {
    int mission;
    const char* caption;
  } cases[] = {{0, "COINS :  "}, {11, "COINS :  "}, {7, "C-POINTS :  "}, {9, "C-POINTS :  "},
               {3, "STARS :  "}, {5, "STARS :  "},  {1, "STARS :  "}};
  for (const Case& c : cases) {
    // Without this a message logged by an earlier case would satisfy the check for a later one.
    Log::Clear();
    EXPECT_EQ(game::texts::Get(game::Handle_checkPoint::CaptionKey(c.mission)), c.caption) << c.mission;
    // Of the star missions, 5 and 1 must log this line and 3 must not; coins and checkpoints must
    // not either.
    EXPECT_EQ(Log::Contains("is this a star"), c.mission != 3 && c.caption[0] == 'S') << c.mission;
    // The offer names what the counter of the mission it starts counts.
    const char* counted = c.caption[0] == 'C' && c.caption[1] == 'O' ? "coins"
                          : c.caption[0] == 'S'                      ? "stars"
                                                                     : "checkpoints";
    // Guards the index used below; a failed ASSERT leaves the test at once instead of reading past
    // the end.
    ASSERT_LT(size_t(c.mission), gm->Mission_description_string.size());
    EXPECT_NE(game::texts::Get(gm->Mission_description_string[size_t(c.mission)]).find(counted),
              std::string::npos)
        << c.mission << ": " << gm->Mission_description_string[size_t(c.mission)];
  }
}

// Child 0 of the counter holds the count and child 1 the caption. Texts are compared exactly: the
// opening one is " 0/10", while later ones have spaces round the slash, as in " 1 / 10".
TEST_F(Course, TenPointsCompleteTheMission) {
  Accept(9);
  EXPECT_TRUE(Shown(gm->CP_counter));
  EXPECT_EQ(label(gm->CP_counter, 0), " 0/10");
  EXPECT_EQ(label(gm->CP_counter, 1), "C-POINTS :  ");
  auto* course = gm->CurrentMission->GetComponent<game::Handle_checkPoint>();
  ASSERT_EQ(course->CheckPoints.size(), 10u);
  for (size_t i = 1; i < 10; ++i) EXPECT_FALSE(Shown(course->CheckPoints[i]));

  // The points must be taken in order, since each appears only when the one before it has been
  // passed. The tenth has no successor, hence the i < 9 check.
  for (int i = 0; i < 10; ++i) {
    GameObject* point = course->CheckPoints[static_cast<size_t>(i)].get();
    ASSERT_TRUE(point->activeSelf()) << i;
    RideTo(point->position());
    EXPECT_FALSE(point->activeSelf()) << "passed point " << i << " goes";
    EXPECT_FALSE(point->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(game::checkPoint_course::checkPointCrossed, i + 1);
    EXPECT_EQ(label(gm->CP_counter, 0), " " + std::to_string(i + 1) + " / 10");
    if (i < 9) {
      EXPECT_TRUE(course->CheckPoints[static_cast<size_t>(i + 1)]->activeSelf());
      EXPECT_TRUE(Shown(gm->GamePlay));
    }
    // Leaves for a spot 400 away along z, so that the next ride starts outside the new point and
    // counts as an entry.
    RideAway();
  }
  EXPECT_FALSE(Shown(gm->GamePlay)) << "the riding display goes at the tenth point";
  EXPECT_FALSE(Shown(gm->MC_Panel));
  // The ride away has already used one 50 ms frame since the tenth point. This brings the time to
  // 0.85 s and the next step to 1.05 s, so the 1 s delay must end between the two checks.
  Sim(0.8f);
  EXPECT_FALSE(Shown(gm->MC_Panel));
  Sim(0.2f);
  EXPECT_TRUE(Shown(gm->MC_Panel)) << "the switched-off tenth point still calls its win";
  EXPECT_EQ(gm->Player->GetComponent<Rigidbody>()->drag(), 5.f);
  EXPECT_EQ(Prefs::GetInt("MissionPlayed"), 1);

  gm->Continue();
  Sim(0.1f);
  EXPECT_FALSE(Shown(gm->CP_counter)) << "the counter goes with the template";
  EXPECT_FALSE(Shown(gm->Timer_text_obj));
}

// The car gets a body and a collider so that physics can report it, and no gravity so that it
// stays inside the point for all four frames. Neither the point, the shared count nor the text may
// change.
TEST_F(Course, TrafficVehicleLeavesAPointAlone) {
  Accept(0);
  auto* course = gm->CurrentMission->GetComponent<game::Handle_checkPoint>();
  GameObject* point = course->CheckPoints[0].get();
  GameObject* car = e->CreateObject("Traffic car");
  car->tag = "Traffic";
  car->layer = Layers::NameToLayer("Traffic");
  car->AddComponent<Rigidbody>()->SetUseGravity(false);
  car->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 1.4f, 4));
  car->SetPosition(point->position() + Vec3(0, 1, 0));
  Sim(0.2f);
  EXPECT_TRUE(point->activeSelf());
  EXPECT_EQ(game::checkPoint_course::checkPointCrossed, 0);
  EXPECT_EQ(label(gm->CP_counter, 0), " 0/10");
}

}  // namespace
}  // namespace test
