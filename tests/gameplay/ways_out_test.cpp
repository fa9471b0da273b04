// Leaving and interrupting a ride (pause, quit, the water respawn, the rating prompt) and the
// in-game rewards (the coin video payout, bike selection).
#include <algorithm>
#include <set>

#include "engine/audio/audio_listener.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/city/city_generator.h"
#include "game/city/city_plan.h"
#include "game/common/show.h"
#include "game/frontend/menu_focus.h"
#include "game/progress/keys.h"
#include "kit/chase_camera.h"
#include "ride_fixture.h"

using namespace engine;

namespace test {
namespace {

class WaysOut : public Ride {
 protected:
  void Ready() {
    Load();
    Run(3.2f);  // the bike exists and the riding display is open
    ASSERT_TRUE(gm->Player);
  }
  bool MapOn() const { return gm->MiniMap->child(1)->GetComponent<Canvas>()->enabled(); }
  kit::ChaseCamera* chase() const { return gm->mainCamera->GetComponent<kit::ChaseCamera>(); }
  Ref<GameObject> Point(const char* name, Vec3 at) {
    GameObject* p = e->CreateObject(name);
    p->SetPosition(at);
    return p;
  }
};

TEST_F(WaysOut, PauseFreezesAndMutesAndResumeRestores) {
  Ready();
  const int resets = links.bannerResets;
  gm->Pause_Resume();
  EXPECT_EQ(e->time().timeScale, 0.f);
  EXPECT_EQ(AudioListener::volume(), 0.f);
  EXPECT_TRUE(Shown(gm->PausePanel));
  EXPECT_FALSE(Shown(gm->GamePlay));
  EXPECT_EQ(links.interstitialShows, 1);
  EXPECT_EQ(links.bannerResets, resets + 1);
  EXPECT_TRUE(MapOn()) << "outside a mission the minimap is left alone";
  const double t = e->time().time;
  Run(1);
  EXPECT_EQ(e->time().time, t) << "scaled time stands still";
  Press("Escape");  // the Back key resumes
  EXPECT_FALSE(Shown(gm->PausePanel));
  EXPECT_TRUE(Shown(gm->GamePlay));
  EXPECT_EQ(e->time().timeScale, 1.f);
  EXPECT_EQ(AudioListener::volume(), 1.f);
}

TEST_F(WaysOut, SoundSwitchIsTheMenusAndHoldsThroughPanels) {
  Prefs::SetInt(game::Keys::Sound, 0);  // switched off in the menu
  Ready();
  EXPECT_EQ(AudioListener::volume(), 0.f) << "the ride starts with the menu's choice";
  EXPECT_TRUE(Shown(gm->SoundOffObj));
  gm->SoundSet();
  EXPECT_EQ(AudioListener::volume(), 1.f);
  EXPECT_FALSE(Shown(gm->SoundOffObj));
  EXPECT_EQ(Prefs::GetInt(game::Keys::Sound, 7), 1) << "the menu sees the ride's switch";
  gm->SoundSet();
  EXPECT_EQ(Prefs::GetInt(game::Keys::Sound, 7), 0);
  // Every panel that mutes while open comes back to the switch, not to full volume.
  gm->Pause_Resume();
  gm->Pause_Resume();
  EXPECT_EQ(AudioListener::volume(), 0.f) << "pause";
  gm->Quit();
  gm->Quit();
  EXPECT_EQ(AudioListener::volume(), 0.f) << "quit";
  gm->CitySelectPanelStatus(true);
  gm->CitySelectPanelStatus(false);
  EXPECT_EQ(AudioListener::volume(), 0.f) << "city chooser";
  gm->OpenBikeSelection(0);
  gm->CloseBikeSelection();
  EXPECT_EQ(AudioListener::volume(), 0.f) << "bike selection";
  EXPECT_EQ(e->time().timeScale, 1.f);
}

TEST_F(WaysOut, DuringAMissionPauseAndQuitHideTheMinimap) {
  Ready();
  gm->mission_continue = true;
  gm->Pause_Resume();
  EXPECT_FALSE(MapOn());
  gm->Pause_Resume();
  EXPECT_TRUE(MapOn());
  gm->Quit();
  EXPECT_TRUE(Shown(gm->Quit_panel));
  EXPECT_FALSE(MapOn());
  EXPECT_EQ(e->time().timeScale, 0.f);
  EXPECT_EQ(AudioListener::volume(), 0.f);
  gm->Quit();
  EXPECT_TRUE(MapOn());
  EXPECT_EQ(e->time().timeScale, 1.f);
  EXPECT_EQ(AudioListener::volume(), 1.f);
}

// Escape mid-ride asks before leaving, and the answer under the focus is the safe one.
TEST_F(WaysOut, QuitQuestionOpensOnNoAndEnterRides) {
  Ready();
  auto* focus = e->FindObjectOfType<game::MenuFocus>();
  ASSERT_NE(focus, nullptr);
  Press("Escape");
  ASSERT_TRUE(Shown(gm->Quit_panel));
  ASSERT_NE(focus->focused(), nullptr);
  EXPECT_EQ(focus->focused()->gameObject()->name, "No");
  EXPECT_EQ(e->time().timeScale, 0.f);
  Press("Return");
  EXPECT_FALSE(Shown(gm->Quit_panel));
  EXPECT_EQ(e->time().timeScale, 1.f) << "the ride goes on";
  EXPECT_EQ(AudioListener::volume(), 1.f);
  Press("Escape");  // asked again: NO again, whatever was focused last time
  ASSERT_NE(focus->focused(), nullptr);
  EXPECT_EQ(focus->focused()->gameObject()->name, "No");
  focus->Move({-1, 0});  // the panel still offers YES beside it
  ASSERT_NE(focus->focused(), nullptr);
  EXPECT_EQ(focus->focused()->gameObject()->name, "Yes");
}

TEST_F(WaysOut, RespawnTakesTheNearestPointAndTheFirstOfEqualOnes) {
  Ready();
  const Vec3 at = gm->Player->position();
  gm->Respawn_Objects = {Point("Far", at + Vec3(40, 0, 0)), Point("A", at + Vec3(5, 0, 0)),
                         Point("B", at + Vec3(-5, 0, 0))};
  gm->ReSpawn();
  EXPECT_NEAR(gm->Player->position().x, at.x + 5, 1e-3) << "A and B are as near: A is listed first";
  EXPECT_NEAR(gm->Dist[0], 40 - 5 + 5, 1e-3);
  EXPECT_EQ(gm->Respawn_Objects.size(), 3u) << "the list is not changed";
  // More points than five: all are searched, the table grows to hold them.
  std::vector<Ref<GameObject>> many;
  const Vec3 now = gm->Player->position();
  for (int i = 0; i < 7; ++i) many.push_back(Point("P", now + Vec3(100.f - 14 * i, 0, 0)));
  gm->Respawn_Objects = many;
  gm->ReSpawn();
  EXPECT_NEAR(gm->Player->position().x, now.x + 100 - 14 * 6, 1e-3);
  EXPECT_EQ(gm->Dist.size(), 7u);
}

TEST_F(WaysOut, RespawnSkipsSwitchedOffPoints) {
  Ready();
  const Vec3 at = gm->Player->position();
  Ref<GameObject> off = Point("Off", at + Vec3(1, 0, 0));
  off->SetActive(false);
  Ref<GameObject> parent = Point("OffParent", at);
  Ref<GameObject> underOff = Point("UnderOff", at + Vec3(2, 0, 0));
  underOff->SetParent(parent.get());
  parent->SetActive(false);
  gm->Respawn_Objects = {off, underOff, Point("On", at + Vec3(30, 0, 0))};
  gm->ReSpawn();
  EXPECT_NEAR(gm->Player->position().x, at.x + 30, 1e-3) << "only points that are switched on count";
  // None switched on: the bike is left where it is, with a log line.
  gm->Respawn_Objects = {off};
  const Vec3 now = gm->Player->position();
  gm->ReSpawn();
  EXPECT_NEAR(glm::distance(gm->Player->position(), now), 0, 1e-3);
  EXPECT_TRUE(Log::Contains("no respawn point is switched on"));
}

// The harbour town uses two of the scene's five points and leaves the others switched off at the
// origin, which is open water there.
TEST_F(WaysOut, HarbourRespawnLandsOnAStreet) {
  Prefs::SetInt(game::Keys::CityNo, 2);
  Ready();
  Run(1.3f);
  int on = 0;
  for (auto& p : gm->Respawn_Objects) on += p->activeInHierarchy();
  ASSERT_EQ(on, 2);
  gm->Player->SetPosition(Vec3(30, 2, 0));
  gm->DroppedIntoWater();
  Run(1.1f);
  const Vec3 to = gm->Player->position();
  bool atActive = false;
  for (auto& p : gm->Respawn_Objects)
    atActive |= p->activeInHierarchy() && glm::distance(p->position(), to) < 0.5f;
  EXPECT_TRUE(atActive) << "the bike went to " << to.x << ", " << to.y << ", " << to.z;
  Run(3);
  EXPECT_GT(gm->Player->position().y, -1.f) << "not in the water";
}

// A bike that gets past a city's edge (over the fence, up the bank) meets the out-of-bounds water
// and comes back, behind the fade, at the switched-on respawn point nearest to where it got out.
TEST_F(WaysOut, LeavingTheCityRespawnsAtTheNearestPoint) {
  for (int city : {0, 3}) {
    SCOPED_TRACE(city);
    Prefs::SetInt(game::Keys::CityNo, city);
    Ready();
    Run(0.5f);
    const GameObject* cityObject = gm->CityObj ? gm->CityObj.get() : gm->City[size_t(city)].object.get();
    const auto* generator = cityObject->GetComponent<game::CityGenerator>();
    ASSERT_TRUE(generator && generator->plan());
    const game::city::CityPlan& plan = *generator->plan();
    const Vec3 out(plan.playMax.x + 15, 2, gm->Player->position().z);
    ASSERT_FALSE(plan.InPlayArea(out));
    gm->Player->SetPosition(out);
    Run(0.3f);
    EXPECT_TRUE(gm->respawingOnce) << "out of bounds is water";
    EXPECT_TRUE(Shown(gm->BlackScreen));
    Run(1.2f);
    const GameObject* nearest = nullptr;
    for (auto& p : gm->Respawn_Objects)
      if (p && p->activeInHierarchy() &&
          (!nearest || glm::distance(p->position(), out) < glm::distance(nearest->position(), out)))
        nearest = p.get();
    ASSERT_NE(nearest, nullptr);
    EXPECT_LT(glm::distance(gm->Player->position(), nearest->position()), 1.f);
    EXPECT_TRUE(plan.InPlayArea(gm->Player->position()));
    Restart();
  }
}

// The fastest bike ridden flat out at a walled city's edge, straight up the spawn's street,
// stops at the wall: it neither rides over nor sinks through it, and never reaches the
// out-of-bounds water behind. At top speed a physics step covers about 1.1 m, so where the last
// step before the wall ends matters: the runs start a fifth of a step apart.
// In the hill town the same approach meets the bank 17 m on, climbs it and leaves its crest flying.
TEST_F(WaysOut, TheFastestBikeFlatOutUpTheBankComesBackDownIntoTheTown) {
  Prefs::SetInt(game::Keys::CityNo, 3);
  Prefs::SetInt(game::Keys::PlayerNo, 9);
  Ready();
  Run(0.5f);
  const game::city::CityPlan& plan = *gm->City[3].object->GetComponent<game::CityGenerator>()->plan();
  GameObject* rider = gm->Player.get();
  auto* body = rider->GetComponent<Rigidbody>();
  for (float across : {-40.f, 0.f, 55.f}) {
    SCOPED_TRACE(across);
    rider->SetPosition({plan.spawn.position.x + across, plan.spawn.position.y + 0.3f, plan.playMax.y - 30});
    rider->SetEulerAngles({0, 0, 0});
    body->SetAngularVelocity(Vec3(0));
    body->SetVelocity(rider->forward() * (bike()->maxSpeed / 3.6f));
    gm->Accelration(1);
    float highest = 0;
    for (int frame = 0; frame < 300; ++frame) {
      Run(1.f / 60);
      ASSERT_FALSE(gm->respawingOnce) << "left the ride at z " << rider->position().z;
      highest = std::max(highest, rider->position().y);
    }
    EXPECT_GT(highest, 10.f) << "it never climbed the bank";
    EXPECT_LT(rider->position().z, plan.playMax.y) << "it is on the hilltop";
    gm->Accelration(0);
  }
}

TEST_F(WaysOut, TheFastestBikeFlatOutStopsAtTheWallAndStaysInTheRide) {
  for (int city : {0, 1}) {
    SCOPED_TRACE(city);
    Prefs::SetInt(game::Keys::CityNo, city);
    Prefs::SetInt(game::Keys::PlayerNo, 9);
    Ready();
    Run(0.5f);
    const GameObject* cityObject = gm->CityObj ? gm->CityObj.get() : gm->City[size_t(city)].object.get();
    const game::city::CityPlan& plan = *cityObject->GetComponent<game::CityGenerator>()->plan();
    GameObject* rider = gm->Player.get();
    auto* body = rider->GetComponent<Rigidbody>();
    const float topSpeed = bike()->maxSpeed / 3.6f;
    for (int phase = 0; phase < 5; ++phase) {
      SCOPED_TRACE(phase);
      rider->SetPosition({plan.spawn.position.x, plan.spawn.position.y + 0.3f,
                          plan.playMax.y - 30 - topSpeed * 0.02f * float(phase) / 5});
      rider->SetEulerAngles({0, 0, 0});
      body->SetAngularVelocity(Vec3(0));
      body->SetVelocity(rider->forward() * topSpeed);
      gm->Accelration(1);
      float nearest = 1e9f;
      for (int frame = 0; frame < 150; ++frame) {
        Run(1.f / 60);
        ASSERT_FALSE(gm->respawingOnce) << "left the ride at z " << rider->position().z;
        nearest = std::min(nearest, plan.playMax.y - rider->position().z);
      }
      EXPECT_GT(nearest, 0.f) << "the bike got into the wall";
      // It may bounce, and it ends on the street at the wall's foot, not on top of the wall.
      EXPECT_LT(plan.playMax.y - rider->position().z, 5.f) << "it stopped short of the wall";
      EXPECT_LT(rider->position().y, plan.spawn.position.y + 0.3f) << "it is not back on the street";
    }
    Restart();
  }
}

TEST_F(WaysOut, WaterFadesOutRespawnsOnceAndClears) {
  Ready();
  const Vec3 at = gm->Player->position();
  gm->Respawn_Objects = {Point("Near", at + Vec3(20, 0, 0)), Point("Far", at + Vec3(200, 0, 0))};
  gm->DroppedIntoWater();
  EXPECT_TRUE(gm->respawingOnce);
  EXPECT_TRUE(Shown(gm->BlackScreen));
  EXPECT_FALSE(chase()->enabled()) << "the camera stays where it is";
  EXPECT_EQ(gm->Player->GetComponent<Rigidbody>()->drag(), 10.f);
  Run(0.5f);
  gm->DroppedIntoWater();  // more water during the fade: ignored
  Run(0.6f);               // 1.1 s: moved
  EXPECT_NEAR(gm->Player->position().x, at.x + 20, 0.5f);
  EXPECT_TRUE(chase()->enabled());
  EXPECT_EQ(gm->Player->GetComponent<Rigidbody>()->drag(), 0.f);
  EXPECT_TRUE(Shown(gm->BlackScreen));
  Run(1.5f);  // 2.6 s: clear
  EXPECT_FALSE(Shown(gm->BlackScreen));
  EXPECT_FALSE(gm->respawingOnce);
  EXPECT_NEAR(gm->Player->position().x, at.x + 20, 0.5f) << "one respawn only";
}

TEST_F(WaysOut, InGameRating) {
  Ready();
  game::Show(gm->starPanel, true);
  gm->Stars(3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(gm->starImage[static_cast<size_t>(i)]), i < 3) << "star " << i;
  Run(0.55f);
  EXPECT_FALSE(Shown(gm->starPanel));
  EXPECT_TRUE(Shown(gm->thankyouPanel));
  EXPECT_EQ(Prefs::GetInt("review", -1), 0);
  Run(2);
  EXPECT_FALSE(Shown(gm->thankyouPanel));
  game::Show(gm->starPanel, true);
  gm->Stars(5);
  Run(0.9f);
  EXPECT_EQ(Prefs::GetInt("review", -1), 0);
  Run(0.2f);
  EXPECT_EQ(Prefs::GetInt("review", -1), 5);
  EXPECT_FALSE(Shown(gm->starPanel));
  EXPECT_FALSE(Shown(gm->thankyouPanel));
}

TEST_F(WaysOut, CoinVideoPaysThreeHundredCoinsCountedOneAtATime) {
  Prefs::SetInt("GameScore", 1000);
  Ready();
  gm->WatchVideoAdForFreeCoin();
  EXPECT_EQ(Prefs::GetInt("AdForCoin"), 1);
  EXPECT_EQ(Prefs::GetInt("AdForCar", -1), 0);
  EXPECT_EQ(Prefs::GetInt("AdForFuel", -1), 0);
  gm->RewardForCoin();
  EXPECT_EQ(Prefs::GetInt("GameScore"), 1300) << "banked as soon as the video has paid";
  Run(1.95f);
  EXPECT_FALSE(Shown(gm->coinGet));
  Run(0.1f);
  EXPECT_TRUE(Shown(gm->coinGet));
  EXPECT_FALSE(Shown(gm->coinGet2));
  Run(0.3f);
  EXPECT_TRUE(Shown(gm->coinGet2));
  Run(0.3f);
  EXPECT_TRUE(Shown(gm->coinGet3));
  Run(0.5f);
  const int mid = std::stoi(gm->Cash_text->text);
  EXPECT_GT(mid, 1000) << "the label counts up";
  EXPECT_LT(mid, 1300);
  Run(1.0f);  // 2 s after the payout began the pictures go
  EXPECT_FALSE(Shown(gm->coinGet));
  EXPECT_FALSE(Shown(gm->coinGet3));
  Run(5);
  EXPECT_EQ(Prefs::GetInt("GameScore"), 1300);
  EXPECT_EQ(gm->Cash_text->text, "1300");
  EXPECT_FALSE(gm->IsInvoking("CoinsAnim"));
}

TEST_F(WaysOut, BikePanelLockAndLabels) {
  Ready();
  struct Case {
    int bike, coins, videos;
    bool locked;
    const char *price, *videosNeeded, *watched;
    float bar;
  } cases[] = {
      {3, 2500, 12, true, "Collect 3000 $ to unlock or buy", "30", "12/30", 0.4f},
      {3, 3000, 0, false, "-", "-", "-", 0},
      {3, 0, 30, false, "-", "-", "-", 0},
      {0, 0, 0, false, "-", "-", "-", 0},
  };
  for (const Case& c : cases) {
    Prefs::SetInt("GameScore", c.coins);
    Prefs::SetInt("TotalWatchedVideos", c.videos);
    Prefs::SetInt("TotoalWatchedVideos", 100);  // the menu's counter does not unlock ride bikes
    gm->PriceTxt->text = gm->PriceVideosText->text = gm->TotalVodesWatched->text = "-";
    gm->OpenBikeSelection(c.bike);
    EXPECT_TRUE(Shown(gm->BikeSelectionPanel));
    EXPECT_EQ(Shown(gm->lockObj), c.locked) << "bike " << c.bike << " with " << c.coins;
    EXPECT_EQ(gm->PriceTxt->text, c.price);
    EXPECT_EQ(gm->PriceVideosText->text, c.videosNeeded);
    EXPECT_EQ(gm->TotalVodesWatched->text, c.watched);
    if (c.locked) {
      EXPECT_NEAR(gm->VideosFillImg->fillAmount(), c.bar, 1e-5);
    }
    EXPECT_EQ(gm->BikeNoText->text, std::to_string(c.bike + 1));
    EXPECT_EQ(gm->PlayerToSelect, c.bike);
  }
  EXPECT_EQ(gm->SpeedStat->text, "60");
  EXPECT_EQ(gm->EngineStat->text, "35");
  EXPECT_EQ(gm->SteerStat->text, "10");
  EXPECT_NEAR(gm->SpeedStatImg->fillAmount(), 0.3f, 1e-5);
  EXPECT_NEAR(gm->EngineStatImg->fillAmount(), 0.35f, 1e-5);
  EXPECT_NEAR(gm->SteerStatImg->fillAmount(), 0.142857f, 1e-5);
  EXPECT_EQ(e->time().timeScale, 0.f);
  EXPECT_EQ(AudioListener::volume(), 0.f);
}

TEST_F(WaysOut, PickingABikeReplacesTheRideAndClosesThePanel) {
  Prefs::SetInt("GameScore", 5000);
  Ready();
  Ref<GameObject> old = gm->Player;
  gm->OpenBikeSelection(4);
  gm->SelectPlayer();
  e->Frame(1.f / 60);
  EXPECT_EQ(Prefs::GetInt("PlayerNo"), 4);
  EXPECT_FALSE(old) << "the old bike is gone";
  ASSERT_TRUE(gm->Player);
  EXPECT_EQ(gm->Player->name, "Bike 4");
  EXPECT_FALSE(Shown(gm->BikeSelectionPanel));
  EXPECT_EQ(e->time().timeScale, 1.f);
  EXPECT_EQ(AudioListener::volume(), 1.f);
  // A bike video in the ride counts for the ride's counter and redraws the panel.
  gm->RewardForCar();
  EXPECT_EQ(Prefs::GetInt("TotalWatchedVideos"), 1);
  EXPECT_TRUE(Shown(gm->BikeSelectionPanel));
  Press("Escape");  // the Back key closes it
  EXPECT_FALSE(Shown(gm->BikeSelectionPanel));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// Keyboard focus over the bike panel: the ride button is out of reach while the lock covers it.
TEST_F(WaysOut, KeyboardCannotTakeALockedBike) {
  Ready();
  auto* focus = e->FindObjectOfType<game::MenuFocus>();
  ASSERT_NE(focus, nullptr);
  auto reachable = [&] {
    std::set<std::string> names;
    e->Frame(1.f / 60);
    for (int i = 0; i < 30; ++i) {
      if (Button* b = focus->focused()) names.insert(b->gameObject()->name);
      focus->Move({1, 0});
    }
    return names;
  };
  gm->OpenBikeSelection(3);
  std::set<std::string> locked = reachable();
  EXPECT_TRUE(locked.count("Close"));
  EXPECT_FALSE(locked.count("Select"));
  gm->OpenBikeSelection(0);
  EXPECT_TRUE(reachable().count("Select"));
}

}  // namespace
}  // namespace test
