// While riding: the bike's state becomes the riding display every frame, the on-screen controls
// become the bike's inputs, and the Back key goes to the first panel that wants it.
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/gameplay/dashboard_readout.h"
#include "game/gameplay/game_manager.h"
#include "game/options/options_panel.h"
#include "game/progress/keys.h"
#include "kit/chase_camera.h"
#include "kit/motorbike_controller.h"

namespace game {

using namespace engine;

// One press acts on one panel, and the order of the tests decides which. While the fuel or loading
// advert panel shows, with none of the earlier ones, the key does nothing.
void GameManager::BackKey() {
  if (Showing(PausePanel))
    Pause_Resume();
  else if (Showing(BikeSelectionPanel))
    CloseBikeSelection();
  else if (Showing(CitySelectionPanel))
    CitySelectPanelStatus(false);
  else if (!Showing(Fuel_Panel) && !Showing(loading_advert_panel))
    Quit();
}

void GameManager::Update() {
  // Handled before the player and bike checks, so the Back key works even when there is no bike.
  // The options panel has first claim on the press.
  if (Input::BackDown() && !OptionsPanel::BackTaken()) BackKey();
  if (!Player) return;
  kit::MotorbikeController* bike = bikeScript.get();
  if (!bike) return;
  gearst = bike->currentGear;
  thisAngle = dashboard::ShowReadouts(speedText.get(), GearText.get(), tachometerNeedle.get(), gearst,
                                      bike->speed, bike->engineRPM);
  if (barShiftGUI) barShiftGUI->SetFillAmount(bike->boostReserve / 100);
  // The refill advances from here, after the checks above, so it moves only while there is a
  // player with a bike script.
  UpdateFuelRefill();
  // The rate button goes once the player has been asked; said in the log when it goes.
  if (Prefs::GetInt(Keys::review, Keys::reviewDefault) >= 2 && !rateBtns.empty() && Showing(rateBtns[0])) {
    Log::Info("aasaaaa");
    Show(rateBtns[0], false);
  }
}

// Null without a player or a controller on it; the control methods below then ignore the input.
kit::MotorbikeController* GameManager::Controller() const {
  return Player ? Player->GetComponent<kit::MotorbikeController>() : nullptr;
}

// The amount is stored as given, with no clamping, and stays on the controller until another call
// replaces it.
void GameManager::Accelration(float amnt) {
  if (auto* c = Controller()) c->throttleInput = amnt;
}
void GameManager::Brake(float amnt) {
  if (auto* c = Controller()) c->backwardInput = amnt;
}
void GameManager::HandBrake(bool Active) {
  if (auto* c = Controller()) c->handBrake = Active;
}
void GameManager::Nitro(bool nos) {
  if (auto* c = Controller()) c->boosting = nos;
}
void GameManager::Steering(float amnt) {
  if (auto* c = Controller()) c->steerInput = amnt;
}

// Clears held controls through the same setters the on-screen buttons use. Timer_Start calls it
// when the tank is empty, so no throttle or boost stays set. The tilt choice is left alone.
void GameManager::reset_all_inputs() {
  Accelration(0);
  Brake(0);
  HandBrake(false);
  Nitro(false);
  Steering(0);
}

void GameManager::ControlType(bool Tilt) {
  ClickSound();
  if (auto* c = Controller()) c->tiltSteering = Tilt;
  // The left and right buttons are the alternative to tilting, so they follow the choice even when
  // there is no controller to tell.
  Show(LRBtn, !Tilt);
}

void GameManager::ChangeCamera() {
  if (kit::ChaseCamera* c = Chase()) c->NextView();
}

void GameManager::Reset_player() {
  ClickSound();
  if (auto* c = Controller()) c->ResetBike();
}

namespace {
// Switches only the canvas on the map's second child, leaving the objects themselves active. A
// missing map, child or canvas is passed over.
void MapCanvas(const Ref<GameObject>& miniMap, bool on) {
  GameObject* m = miniMap.get();
  GameObject* holder = m ? m->child(1) : nullptr;
  if (!holder) return;
  if (auto* canvas = holder->GetComponent<Canvas>()) canvas->SetEnabled(on);
}
}  // namespace

void GameManager::ShowMiniMap() { MapCanvas(MiniMap, true); }
void GameManager::HideMiniMap() { MapCanvas(MiniMap, false); }

}  // namespace game
