// Fuel is a clock, not a simulation: draining by time keeps a ride's length predictable whatever
// the rider does, and the forced stop with its refill is the natural break for an advert.
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "engine/ui/blink_animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/percent_text.h"
#include "game/progress/keys.h"
#include "game/progress/reward_flags.h"
#include "game/services/services.h"
#include "kit/chase_camera.h"
#include "kit/motorbike_controller.h"

namespace game {

using namespace engine;

namespace {
constexpr int kTankTicks = 120;
// A tank of 120 ticks drains 1.008, just over a full bar: 119 ticks take 0.9996, so the bar runs
// out with the last tick.
constexpr float kDrainPerTick = 0.0084f;
// Starting from a full bar, the warning begins on tick 102, when 0.1432 is left.
constexpr float kLowFuel = 0.15f;
constexpr float kRefillSeconds = 5;
const Color kRed{1, 0, 0, 1};
const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

float Fill(const Ref<Image>& i) { return i ? i->fillAmount() : 0.f; }
void Blink(const Ref<Image>& i, bool on) {
  if (!i) return;
  if (auto* b = i->GetComponent<BlinkAnimator>()) b->SetBlinking(on);
}
}  // namespace

// One tick of the fuel clock. Extra fuel is used first and leaves the main bar untouched; both
// tanks share count, which is reloaded when the extra one ends. An empty tank is noticed on the
// tick after count reaches 0, because the test comes before the decrement.
void GameManager::Timer_Start() {
  if (ExtraFueling) {
    if (count <= 0) {
      ExtraFueling = false;
      SetFill(extraFuelFillImg, 0);
      Show(VideoIconFor2xFuel, true);
      count = kTankTicks;
    } else {
      --count;
      SetFill(extraFuelFillImg, Fill(extraFuelFillImg) - kDrainPerTick);
    }
    return;
  }
  if (count <= 0) {
    if (kit::ChaseCamera* c = Chase()) c->SetEnabled(false);
    // The clock stops itself here, so the panel, advert and analytics event are not repeated by
    // further ticks. OnClickFuelFill later schedules CallTime.
    CancelInvoke("Timer_Start");
    if (auto* bike = Controller()) bike->controlActive = false;
    reset_all_inputs();
    Show(GamePlay, false);
    // An offer cannot be taken on an empty tank: it goes as if it had run out, and the next one
    // waits for the refill (no offer opens over the fuel panel).
    if (Showing(mission_Assign_panel)) {
      // The pending timed close is cancelled first, since the offer is closed by hand on the next
      // line.
      CancelInvoke("CloseMAssignPanel");
      CloseMAssignPanel();
    }
    Show(Fuel_Panel, true);
    if (GameObject* p = Fuel_Panel.get()) {
      // These two children stay hidden during the refill; fillfuel shows them again when it is
      // complete.
      if (GameObject* b = p->child(1)) b->SetActive(false);
      if (GameObject* b = p->child(0)) b->SetActive(false);
    }
    // Hands over to UpdateFuelRefill, which Update calls each frame. Both bars start from 0 below.
    Fill_fuel_start = true;
    SetFill(fill_Image, 0);
    Blink(fill_Image, false);
    if (fill_Image) fill_Image->color = kWhite;
    Show(fuelImage, false);
    SetFill(fill_img_on_panel, 0);
    Engine& e = gameObject()->engine();
    ServicesOf(e).ads.ShowInterstitial();
    ServicesOf(e).analytics.Event("OutOfFuel", {{"Mode", "FuelEnd"}, {"Mode", "You're out of fuel"}});
    return;
  }
  // While this flag is set the main tank neither counts down nor drains.
  if (fuel) return;
  --count;
  SetFill(fill_Image, Fill(fill_Image) - kDrainPerTick);
  float fill = Fill(fill_Image);
  if (percentageText) percentageText->text = WholePercent(fill);
  if (fill <= kLowFuel) {
    Show(fuelImage, true);
    Blink(fill_Image, true);
    if (percentageText) percentageText->color = kRed;
  }
}

void GameManager::UpdateFuelRefill() {
  if (!Fill_fuel_start) return;
  // Adds the frame's share of five seconds: a frame of 0.02 s adds 0.004. It uses the game's delta
  // time, so the refill follows that clock.
  SetFill(fill_Image, Fill(fill_Image) + Time::deltaTime() / kRefillSeconds);
  float fill = Fill(fill_Image);
  SetFill(fill_img_on_panel, fill);
  if (percentagetextBar) percentagetextBar->text = WholePercent(fill);
  // The refill ends only when the image reads back exactly 1, so this relies on the fill amount
  // being held there.
  if (fill == 1.f) fillfuel();
}

void GameManager::StopFuel() {
  Show(FuelPanel1, false);
  Show(FuelPanel2, false);
  CancelInvoke("Timer_Start");
}

// Ends the refill animation but does not resume the ride: the fuel panel stays up until
// OnClickFuelFill.
void GameManager::fillfuel() {
  ClickSound();
  if (GameObject* p = Fuel_Panel.get()) {
    if (GameObject* b = p->child(1)) b->SetActive(true);
    if (GameObject* b = p->child(0)) b->SetActive(true);
  }
  Fill_fuel_start = false;
}

// Reverses the stop made in Timer_Start: camera, riding display and bike control return, and count
// gets a full tank to match the refilled bar. CallTime follows after a delay of 2.
void GameManager::OnClickFuelFill() {
  ClickSound();
  if (kit::ChaseCamera* c = Chase()) c->SetEnabled(true);
  Show(GamePlay, true);
  Show(Fuel_Panel, false);
  if (percentageText) percentageText->color = kBlack;
  count = kTankTicks;
  Invoke("CallTime", 2);
  if (auto* bike = Controller()) bike->controlActive = true;
}

void GameManager::FuelAD() { OnClickFuelFill(); }

void GameManager::WatchVideoAdForFreeFuel() {
  // A second video is refused while extra fuel is still running.
  if (ExtraFueling) return;
  // The kind of reward is stored before the advert is requested.
  StoreRewardFlags({.car = false, .fuel = true});  // the coin flag stays as it was
  ServicesOf(gameObject()->engine()).ads.ShowRewardBasedVideo();
}

// Fills both tanks: count serves the extra one first, and Timer_Start reloads it for the main one,
// so a single video gives two tanks of 120 ticks. The video also counts towards unlocking bikes.
void GameManager::RewardedFuel() {
  SetFill(extraFuelFillImg, 1);
  ExtraFueling = true;
  SetFill(fill_Image, 1);
  count = kTankTicks;
  Show(VideoIconFor2xFuel, false);
  Prefs::SetInt(Keys::TotalWatchedVideos,
                Prefs::GetInt(Keys::TotalWatchedVideos, Keys::TotalWatchedVideosDefault) + 1);
}

void GameManager::WaringVideoOff() { Show(WarningVideos, false); }

}  // namespace game
