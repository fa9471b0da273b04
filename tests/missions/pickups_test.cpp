// Pickups and level triggers: a coin paying once, the pick-up and drop-off run, the chase switch
// for pickups and stunts, the spinner, the moving platform's turns, and the car paint match.
#include <climits>

#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "game/missions/activate_trigger.h"
#include "game/missions/car_color.h"
#include "game/missions/off_objects.h"
#include "game/missions/rotater.h"
#include "game/missions/waypoints.h"
#include "mission_fixture.h"

using namespace engine;

namespace test {
namespace {

using Pickups = MissionObjects;

// The payment must reach the stored score and the cash text alike. Child 0 of the coin is switched
// off and child 1 is left at half size.
TEST_F(Pickups, CoinPaysOnce) {
  Load();
  Sim(4);
  GameObject* coin = e->Find("LevelObjects/Coins/CoinPickup0");
  ASSERT_NE(coin, nullptr);
  RideTo(coin->position());
  EXPECT_EQ(Prefs::GetInt("GameScore"), 250) << "a fresh store: the opening 100 + 150";
  EXPECT_EQ(gm->Cash_text->text, "250");
  EXPECT_FALSE(coin->child(0)->activeSelf());
  EXPECT_EQ(coin->child(1)->localScale(), Vec3(0.5f));
  RideAway();
  RideTo(coin->position());
  EXPECT_EQ(Prefs::GetInt("GameScore"), 250) << "its collider is off";
}

// The balance is 10 short of the largest int, so adding 150 would overflow; the sum must stop at
// 2147483647 instead of wrapping to a negative number.
TEST_F(Pickups, CoinOnANearlyFullBalanceStopsAtTheLargest) {
  Prefs::SetInt("GameScore", INT_MAX - 10);
  Load();
  Sim(4);
  RideTo(e->Find("LevelObjects/Coins/CoinPickup0")->position());
  EXPECT_EQ(Prefs::GetInt("GameScore"), INT_MAX);
  EXPECT_EQ(gm->Cash_text->text, "2147483647");
}

TEST_F(Pickups, PickUpThenDropOffCompletes) {
  Accept(4);
  GameObject* pick = missionChild("PickUp");
  GameObject* drop = gm->CurrentMission->child(3);
  EXPECT_FALSE(drop->activeSelf());
  // The drop-off is still inactive, so reaching it before the pick-up must do nothing. Riding away
  // again makes the later visit a fresh entry.
  RideTo(drop->position());
  RideAway();
  RideTo(pick->position());
  EXPECT_FALSE(pick->activeSelf());
  EXPECT_TRUE(drop->activeSelf()) << "the drop-off appears";
  RideAway();
  RideTo(drop->position());
  EXPECT_FALSE(Shown(gm->GamePlay));
  EXPECT_EQ(gm->Player->GetComponent<Rigidbody>()->drag(), 5.f);
  EXPECT_TRUE(drop->GetComponent<game::ActivateTrigger>()->particleEfect->activeSelf());
  // Two more frames follow in the rides below, then 0.3 s, so the panel is checked at about 1.8 s
  // and 2.2 s. The second visit must neither restart the wait nor count another win.
  Sim(1.8f);
  EXPECT_FALSE(Shown(gm->MC_Panel));
  RideAway();
  RideTo(drop->position());  // again: nothing more
  Sim(0.3f);
  EXPECT_TRUE(Shown(gm->MC_Panel)) << "2 s after reaching the drop-off";
  EXPECT_EQ(Prefs::GetInt("MissionPlayed"), 1);
  EXPECT_TRUE(Log::Contains("bikeEnter"));
}

TEST_F(Pickups, ChaseHidesPickupsAndStunts) {
  Load();
  auto* off = game::OffObjects::instance.get();
  ASSERT_NE(off, nullptr);
  // The numbers that hide things, 3, 7 and 11, are also the ones RouteFor maps to a chase route.
  for (auto [mNo, hidden] : {std::pair{4, false}, {0, false}, {3, true}, {7, true}, {11, true}}) {
    // Shows both groups again first, so that each case is judged on its own and not on what the
    // last one hid.
    off->OnObjs();
    Prefs::SetInt("mNo", mNo);
    off->OffObjs();
    EXPECT_EQ(Shown(off->pickUps), !hidden) << mNo;
    EXPECT_EQ(Shown(off->stuntsObj), !hidden) << mNo;
  }
}

// The same switch, but driven by a running mission: accepting hides both groups, and failing
// followed by Continue must bring them back.
TEST_F(Pickups, ChaseTemplateHidesThemWhileItRuns) {
  Accept(2);
  auto* off = game::OffObjects::instance.get();
  EXPECT_FALSE(Shown(off->pickUps));
  gm->MissionFailed();
  gm->Continue();
  Sim(0.1f);
  EXPECT_TRUE(Shown(off->pickUps));
  EXPECT_TRUE(Shown(off->stuntsObj));
}

TEST_F(Pickups, RotaterTurnsPerFrame) {
  Load();
  auto* r = e->CreateObject("Spinner")->AddComponent<game::Rotater>();
  r->Value = 2;
  // Ten frames of 2 degrees make 20, though their lengths alternate between 0.1 and 0.01 s. A turn
  // scaled by time would give only 2 * 0.55 = 1.1 degrees.
  for (int i = 0; i < 10; ++i) e->Frame(i % 2 ? 0.01f : 0.1f);
  EXPECT_NEAR(r->gameObject()->localEulerAngles().x, 20, 0.01f);
}

TEST_F(Pickups, PlatformTurnsTheBikeAtItsMarkers) {
  Load();
  Sim(4);
  auto* w = e->Find("LevelObjects/Stunts/PlatformSpot/Platform")->GetComponent<game::Waypoints>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->player.get(), gm->Player.get());
  // Each marker is known by its tag alone. The trigger methods are called directly, so where the
  // marker stands does not matter.
  auto marker = [&](const char* tag) {
    GameObject* m = e->CreateObject(tag);
    m->tag = tag;
    return m->AddComponent<BoxCollider>();
  };
  auto yaw = [&] { return gm->Player->eulerAngles().y; };
  gm->Player->SetEulerAngles({0, 30, 0});
  // Order matters: "first" does nothing until "last" has been met, which sets the yaw to 90; the
  // next "first" then turns it to 270.
  w->OnTriggerEnter(*marker("first"));
  EXPECT_NEAR(yaw(), 30, 0.01f) << "no armed turn";
  w->OnTriggerEnter(*marker("last"));
  EXPECT_NEAR(yaw(), 90, 0.01f);
  w->OnTriggerEnter(*marker("first"));
  // Brings the angle into 0 to 360, so -90 and 270 pass alike.
  EXPECT_NEAR(std::fmod(yaw() + 360, 360), 270, 0.01f);
  // The bike becomes a child of the platform while it is on it, and leaving must clear the parent.
  w->OnTriggerEnter(*gm->Player->GetComponent<BoxCollider>());
  EXPECT_EQ(gm->Player->parent(), w->gameObject()) << "rides along";
  w->OnTriggerExit(*gm->Player->GetComponent<BoxCollider>());
  EXPECT_EQ(gm->Player->parent(), nullptr);
}

TEST_F(Pickups, CarColorMatchesTheReferenceByItsFirst23Characters) {
  auto mat = [](const char* name) {
    Material m;
    m.name = name;
    return m;
  };
  Material longRef = mat("TargetCarBodyPaintMaterial");
  std::vector<Material> copies = {mat("Glass (Instance)"), mat("TargetCarBodyPaintMaterial (Instance)"),
                                  mat("Tyres")};
  // The reference has 26 characters, and only "TargetCarBodyPaintMater", the first 23, has to
  // agree, so the " (Instance)" ending does no harm.
  EXPECT_EQ(game::CarColor::MatchingMaterial(copies, longRef), 1);
  std::vector<Material> shortCopies = {mat("Glass (Instance)"), mat("Paint (Instance)")};
  // Without a match the result is 0, which is also the index of the first material, so a caller
  // cannot tell the two apart.
  EXPECT_EQ(game::CarColor::MatchingMaterial(shortCopies, mat("Paint")), 0) << "short names never agree";
  std::vector<Material> twice = {mat("TargetCarBodyPaintMaterial (Instance)"),
                                 mat("TargetCarBodyPaintMaterial (Instance)")};
  EXPECT_EQ(game::CarColor::MatchingMaterial(twice, longRef), 1) << "the last wins";
}

}  // namespace
}  // namespace test
