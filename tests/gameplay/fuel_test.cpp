// Fuel: the whole-tank timeline through the real one-second tick, the out-of-fuel panel and its
// refill, the extra-fuel period, the fuel video button, and a mission keeping the gauge.
#include "engine/ui/blink_animator.h"
#include "ride_fixture.h"

using namespace engine;

namespace test {
namespace {

class Fuel : public Ride {
 protected:
  // Frames of 50 ms: the tick and the refill run on scaled time, not on frame counts.
  void Sim(float seconds) {
    int frames = static_cast<int>(std::lround(seconds / 0.05f));
    for (int i = 0; i < frames; ++i) e->Frame(0.05f);
  }
  float fill() const { return gm->fill_Image->fillAmount(); }
  std::string percent() const { return gm->percentageText->text; }
  bool blinking() const { return gm->fill_Image->GetComponent<BlinkAnimator>()->enabled(); }
  bool buttonsShown() const {
    return gm->Fuel_Panel->child(0)->activeSelf() && gm->Fuel_Panel->child(1)->activeSelf();
  }
  // Until half a second after tick `k` of the tank (the first tick comes 4 s after loading).
  void ToTick(int k) { Sim(3.5f + static_cast<float>(k - ticksByHand) - e->time().time); }
  // Ticks the tank at once, as that many seconds of the real tick would.
  void TickByHand(int n) {
    for (int i = 0; i < n; ++i) gm->Timer_Start();
    ticksByHand += n;
  }
  int ticksByHand = 0;
};

TEST_F(Fuel, WholeTankTimeline) {
  Load();
  ToTick(1);
  EXPECT_EQ(percent(), "99%");
  EXPECT_EQ(gm->count, 119);
  TickByHand(99);  // the uneventful middle of the tank; the real tick takes it on from 101
  ToTick(101);
  EXPECT_NEAR(fill(), 0.1516f, 1e-4f);
  EXPECT_FALSE(Shown(gm->fuelImage));
  EXPECT_FALSE(blinking());
  ToTick(102);
  EXPECT_NEAR(fill(), 0.1432f, 1e-4f);
  EXPECT_EQ(percent(), "14%");
  EXPECT_TRUE(Shown(gm->fuelImage)) << "low-fuel warning from 15% down";
  EXPECT_TRUE(blinking());
  EXPECT_EQ(gm->percentageText->color, (Color{1, 0, 0, 1}));
  ToTick(119);
  EXPECT_EQ(percent(), "0%");
  ToTick(120);
  EXPECT_EQ(fill(), 0.f) << "clamped";
  EXPECT_EQ(percent(), "0%");
  EXPECT_FALSE(Shown(gm->Fuel_Panel));
  EXPECT_TRUE(bike()->controlActive);
  EXPECT_EQ(links.interstitialShows, 0);

  ToTick(121);  // out of fuel
  EXPECT_TRUE(Shown(gm->Fuel_Panel));
  EXPECT_FALSE(Shown(gm->GamePlay));
  EXPECT_FALSE(buttonsShown()) << "the buttons wait for the refill";
  EXPECT_FALSE(bike()->controlActive);
  EXPECT_FALSE(gm->IsInvoking("Timer_Start"));
  EXPECT_FALSE(Shown(gm->fuelImage));
  EXPECT_FALSE(blinking());
  EXPECT_EQ(links.interstitialShows, 1);
  ASSERT_FALSE(links.events.empty());
  EXPECT_EQ(links.events.back().first, "OutOfFuel");
  EXPECT_EQ(links.events.back().second,
            (game::AnalyticsService::Params{{"Mode", "FuelEnd"}, {"Mode", "You're out of fuel"}}));
  EXPECT_NEAR(fill(), 0.1f, 0.02f) << "half a second of the five-second refill";

  Sim(4.3f);  // 4.8 s into the refill
  EXPECT_FALSE(buttonsShown());
  EXPECT_LT(fill(), 1.f);
  Sim(0.4f);  // 5.2 s
  EXPECT_TRUE(buttonsShown());
  EXPECT_EQ(fill(), 1.f);
  EXPECT_EQ(gm->fill_img_on_panel->fillAmount(), 1.f);
  EXPECT_EQ(gm->percentagetextBar->text, "100%");
  EXPECT_FALSE(gm->Fill_fuel_start);
  Press("Escape");
  EXPECT_TRUE(Shown(gm->Fuel_Panel)) << "the Back key leaves the fuel panel alone";
  EXPECT_FALSE(Shown(gm->Quit_panel));

  gm->OnClickFuelFill();
  EXPECT_TRUE(Shown(gm->GamePlay));
  EXPECT_FALSE(Shown(gm->Fuel_Panel));
  EXPECT_TRUE(bike()->controlActive);
  EXPECT_EQ(gm->count, 120);
  EXPECT_EQ(gm->percentageText->color, (Color{0, 0, 0, 1}));
  Sim(2.9f);
  EXPECT_EQ(fill(), 1.f) << "no tick in the first 3 s";
  EXPECT_EQ(percent(), "0%") << "the label keeps its text until the next drain";
  Sim(0.2f);
  EXPECT_EQ(percent(), "99%");
}

TEST_F(Fuel, ExtraFuelGivesTwoHundredFortyTicks) {
  Load();
  Sim(3.5f);
  gm->CancelInvoke("Timer_Start");  // ticks by hand from here
  for (int i = 0; i < 60; ++i) gm->Timer_Start();
  gm->RewardedFuel();
  EXPECT_TRUE(gm->ExtraFueling);
  EXPECT_EQ(fill(), 1.f);
  EXPECT_EQ(gm->extraFuelFillImg->fillAmount(), 1.f);
  EXPECT_FALSE(Shown(gm->VideoIconFor2xFuel));
  EXPECT_EQ(Prefs::GetInt("TotalWatchedVideos"), 1);
  EXPECT_EQ(percent(), "50%") << "not rewritten by the reward";

  gm->WatchVideoAdForFreeFuel();
  EXPECT_EQ(links.rewardedShows, 0) << "the button does nothing during an extra period";

  for (int i = 0; i < 120; ++i) gm->Timer_Start();
  EXPECT_TRUE(gm->ExtraFueling);
  EXPECT_EQ(fill(), 1.f) << "the main gauge stands still";
  gm->Timer_Start();  // the period ends
  EXPECT_FALSE(gm->ExtraFueling);
  EXPECT_EQ(gm->extraFuelFillImg->fillAmount(), 0.f);
  EXPECT_TRUE(Shown(gm->VideoIconFor2xFuel));
  EXPECT_EQ(gm->count, 120);
  for (int i = 0; i < 120; ++i) gm->Timer_Start();
  EXPECT_FALSE(Shown(gm->Fuel_Panel));
  gm->Timer_Start();
  EXPECT_TRUE(Shown(gm->Fuel_Panel)) << "120 extra ticks, then a whole tank";
}

TEST_F(Fuel, RunningDryAtSpeedBrakesTheBikeToAStop) {
  Load();
  Sim(3.5f);
  gm->Accelration(1);
  Sim(4);
  ASSERT_GT(bike()->speed, 25.f);
  gm->count = 0;
  gm->Timer_Start();  // the tank runs dry under way
  ASSERT_FALSE(bike()->controlActive);
  const Vec3 cut = gm->Player->position();
  Sim(4);
  EXPECT_LT(std::fabs(bike()->speed), 1.f) << "standing";
  EXPECT_LT(glm::distance(gm->Player->position(), cut), 15.f) << "stopped near where the camera froze";
  gm->OnClickFuelFill();
  gm->Accelration(1);
  Sim(2);
  EXPECT_GT(bike()->speed, 10.f) << "rides on once refuelled";
}

TEST_F(Fuel, VideoButtonSetsTheFuelFlagsAndAsksForAVideo) {
  Prefs::SetInt("AdForCoin", 1);
  Load();
  Sim(3.5f);
  gm->WatchVideoAdForFreeFuel();
  EXPECT_EQ(Prefs::GetInt("AdForFuel"), 1);
  EXPECT_EQ(Prefs::GetInt("AdForCar", -1), 0);
  EXPECT_EQ(Prefs::GetInt("AdForCoin"), 1) << "left as it was";
  EXPECT_EQ(links.rewardedShows, 1);
  gm->WaringVideoOff();
  EXPECT_FALSE(Shown(gm->WarningVideos));
}

TEST_F(Fuel, MissionKeepsTheGaugeAndDrainingResumesAfterContinue) {
  Load();
  ToTick(1);
  TickByHand(70);
  ToTick(72);
  EXPECT_NEAR(fill(), 0.3952f, 1e-3f);
  gm->fill_Image->SetFillAmount(0.4f);
  gm->CurrentMissionNo = 4;
  gm->GO();
  EXPECT_FALSE(gm->IsInvoking("Timer_Start"));
  EXPECT_FALSE(Shown(gm->FuelPanel1));
  EXPECT_FALSE(Shown(gm->FuelPanel2));
  Sim(5);  // five ticks' time
  EXPECT_EQ(fill(), 0.4f);
  gm->MissionFailed();
  gm->Continue();
  EXPECT_TRUE(Shown(gm->FuelPanel1));
  Sim(2.4f);
  EXPECT_EQ(fill(), 0.4f);
  Sim(0.2f);
  EXPECT_NEAR(fill(), 0.4f - 0.0084f, 1e-5f) << "the first tick 2.5 s after continue";
}

// The offer is never left over the fuel panel: running dry closes it as a timed-out offer, and
// the next one waits until the rider is riding again.
TEST_F(Fuel, RunningDryClosesAnOpenOfferAndTheNextWaitsForTheRefill) {
  Load();
  ToTick(1);
  TickByHand(117);
  ToTick(119);
  gm->RandomMission();
  ASSERT_TRUE(Shown(gm->mission_Assign_panel));
  ToTick(121);  // out of fuel, the offer still open
  EXPECT_TRUE(Shown(gm->Fuel_Panel));
  EXPECT_FALSE(Shown(gm->mission_Assign_panel));
  EXPECT_FALSE(Shown(gm->tapAcceptArrow));
  EXPECT_FALSE(gm->IsInvoking("CloseMAssignPanel"));
  Sim(20);  // the next offer comes due while the panel is still up
  EXPECT_FALSE(Shown(gm->mission_Assign_panel));
  gm->OnClickFuelFill();
  Sim(12);
  EXPECT_TRUE(Shown(gm->mission_Assign_panel)) << "offers resume after the refill";
  EXPECT_FALSE(Shown(gm->Fuel_Panel));
}

}  // namespace
}  // namespace test
