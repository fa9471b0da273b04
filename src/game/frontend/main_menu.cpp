/*
 * Runs the menu scene as a set of panels that are shown and hidden, with one path from the splash
 * to the ride. Start opens the main menu after a splash, or the garage at once when the store asks
 * for it. From there Play, OpenCityPanel and SelectCity or LevelMode lead on, each hiding its own
 * panel and writing its choice to the store. StartRide must store city and mode before NextScene
 * begins the load, and Update then feeds the load's progress to the bar.
 */
#include "game/frontend/main_menu.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/city/city_nav_prebake.h"
#include "game/common/ride_loading.h"
#include "game/common/show.h"
#include "game/options/options_panel.h"
#include "game/progress/coins.h"
#include "game/progress/keys.h"
#include "game/records/records_screen.h"
#include "game/services/services.h"

namespace game {

using namespace engine;

namespace {
constexpr int kRideScene = 2;
constexpr float kSplashSeconds = 4;
// A panel counts as open only if its parents are active too; an empty reference counts as closed.
bool Active(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
}  // namespace

void MainMenu::Awake() {
  // Quit sets the time scale to 0 while its panel is open, so a new menu starts by setting it back
  // to 1.
  Time::SetTimeScale(1);
  Instance = this;
  if (Host* h = Host::Current()) h->SetKeepScreenAwake(true);
}

void MainMenu::Start() {
  Source = GetComponent<AudioSource>();
  SoundStatus();
  Prefs::SetInt(Keys::MainMenu, 1);
  Show(QuitPanel, false);
  Show(GaragePanel, false);
  CurrentCarNo = TempNo = Prefs::GetInt(Keys::CurrentSelectedCar, Keys::CurrentSelectedCarDefault);
  StoreOpeningBalance();
  if (CoinText) CoinText->text = std::to_string(CoinBalance());
  Prefs::SetInt(Keys::gm, 0);
  // A stored 1 is a one-time request to open in the garage. It skips the splash and is cleared to
  // 0, so the next start shows the splash again. The early return also keeps offppanel from being
  // scheduled, which would show the main menu over the garage four seconds later.
  if (Prefs::GetInt(Keys::homeS, Keys::homeSDefault) == 1) {
    MainMenuToGarages();
    Prefs::SetInt(Keys::homeS, 0);
    return;
  }
  Show(MainMenuPanel, false);
  Show(LoadingPanelS, true);
  Invoke("offppanel", kSplashSeconds);
}

void MainMenu::Update() {
  // The Back key; a gamepad's B or Back button does the same.
  if ((Input::BackDown() || Input::GetButtonDown(GamepadButton::B) ||
       Input::GetButtonDown(GamepadButton::Back)) &&
      !OptionsPanel::BackTaken() && !RecordsScreen::BackTaken()) {
    // The main menu stays active under the quit panel and Quit is a toggle, so a second Back
    // closes the question again.
    if (Active(MainMenuPanel))
      Quit();
    else if (Active(GaragePanel))
      GarageToMainMenu();
    else if (!Active(LoadingPanel))
      Quit();  // while the ride is loading the key does nothing
  }
  if (Active(LoadingPanel) && async && !async->isDone && LoadingFillImage)
    LoadingFillImage->SetFillAmount(ride_loading::MenuBar(async->progress));
}

void MainMenu::offppanel() {
  Show(MainMenuPanel, true);
  Show(LoadingPanelS, false);
  ServicesOf(gameObject()->engine()).crossPromo.ResetMainBanners();
}

void MainMenu::Sound(const ClipRef& clip) {
  if (Source && clip) Source->PlayOneShot(clip, 1);
}

// --- the garage's door -------------------------------------------------------------------

void MainMenu::MainMenuToGarage() {
  // Start calls MainMenuToGarages directly; this wrapper adds the interstitial for a player's own
  // click.
  MainMenuToGarages();
  ServicesOf(gameObject()->engine()).ads.ShowInterstitial();
}

void MainMenu::MainMenuToGarages() {
  Sound(ClickConfirm);
  Show(GaragePanel, true);
  Show(MainMenuPanel, false);
  // The garage shows the bike last browsed, so the bike on the stand is always the one Play
  // takes (on the first visit that is CurrentCarNo).
  ShowCarsInGarage(TempNo);
  ServicesOf(gameObject()->engine()).crossPromo.ResetMainBanners();
}

void MainMenu::GarageToMainMenu() {
  Sound(ClickConfirm);
  Show(GaragePanel, false);
  Show(MainMenuPanel, true);
  ServicesOf(gameObject()->engine()).ads.ShowInterstitial();
  ServicesOf(gameObject()->engine()).crossPromo.ResetMainBanners();
}

// --- from the garage to a ride --------------------------------------------------------------

void MainMenu::Play() {
  Sound(ClickConfirm);
  Show(GaragePanel, false);
  // Stores the browsed bike, TempNo, as the ride's bike: with bike 3 on the stand, PlayerNo
  // becomes 3.
  SelectCarFn();
  Show(modeSelection, true);
}

void MainMenu::SelectCarFn() {
  Sound(Click1);
  Prefs::SetInt(Keys::PlayerNo, TempNo);
}

void MainMenu::OpenCityPanel() {
  Sound(ClickConfirm);
  Show(modeSelection, false);
  Show(citySelectPanel, true);
  // The city picked last is the likeliest pick: its navigation gets ready while the player looks.
  city::CityNavPrebake::Get(gameObject()->engine())
      .StartCity(Prefs::GetInt(Keys::CityNo, Keys::CityNoDefault));
  ServicesOf(gameObject()->engine()).ads.ShowInterstitial();
  ServicesOf(gameObject()->engine()).crossPromo.ResetMainBanners();
}

void MainMenu::SelectCity(int no) { StartRide(no, 0); }
void MainMenu::LevelMode(int no) { StartRide(no, 1); }

// Mode is 0 from SelectCity and 1 from LevelMode.
void MainMenu::StartRide(int no, int mode) {
  Sound(ClickConfirm);
  Show(citySelectPanel, false);
  Prefs::SetInt(Keys::CityNo, no);
  Prefs::SetInt(Keys::LevelMode, mode);
  city::CityNavPrebake::Get(gameObject()->engine()).StartCity(no);  // baked while the ride loads
  NextScene();
  ServicesOf(gameObject()->engine()).crossPromo.ResetMainBanners();
}

void MainMenu::NextScene() {
  Show(LoadingPanel, true);
  if (LoadingFillImage) LoadingFillImage->SetFillAmount(0);
  async = gameObject()->engine().LoadSceneAsync(kRideScene);
}

// Goes back one step per call, from city choice to mode choice or from mode choice to garage.
void MainMenu::BackFunc() {
  if (Active(citySelectPanel)) {
    Show(citySelectPanel, false);
    Show(modeSelection, true);
  } else if (Active(modeSelection)) {
    Show(modeSelection, false);
    Show(GaragePanel, true);
  }
  ServicesOf(gameObject()->engine()).ads.ShowInterstitial();
}

}  // namespace game
