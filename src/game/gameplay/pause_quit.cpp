// Stopping and leaving a ride. The overlays stop scaled time rather than each system on its own,
// so timers, missions and fuel all hold still for free; leaving goes through scene loads because
// the store already holds everything the next scene needs.
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/host/host.h"
#include "engine/store/prefs.h"
#include "game/common/show.h"
#include "game/gameplay/game_manager.h"
#include "game/progress/keys.h"
#include "game/progress/sound_setting.h"
#include "game/services/services.h"

namespace game {

using namespace engine;

namespace {
constexpr int kMenuScene = 1;
constexpr int kRideScene = 2;
}  // namespace

void GameManager::Pause_Resume() {
  if (Showing(PausePanel)) {
    Time::SetTimeScale(1);
    AudioListener::SetVolume(SoundSettingVolume());
    Show(PausePanel, false);
    Show(GamePlay, true);
    if (mission_continue) ShowMiniMap();
  } else {
    Time::SetTimeScale(0);
    AudioListener::SetVolume(0);
    Show(PausePanel, true);
    Show(GamePlay, false);
    ServicesOf(gameObject()->engine()).ads.ShowInterstitial();
    if (mission_continue) HideMiniMap();
    ServicesOf(gameObject()->engine()).crossPromo.ResetMainBanners();
  }
  ClickSound();
  reset_all_inputs();
}

void GameManager::Quit() {
  if (Showing(Quit_panel)) {
    Time::SetTimeScale(1);
    AudioListener::SetVolume(SoundSettingVolume());
    Show(Quit_panel, false);
    if (mission_continue) ShowMiniMap();
  } else {
    Time::SetTimeScale(0);
    AudioListener::SetVolume(0);
    Show(Quit_panel, true);
    if (mission_continue) HideMiniMap();
  }
  ClickSound();
  if (Player) reset_all_inputs();
}

void GameManager::Quit_Yes() {
  ClickSound();
  Prefs::Save();  // nothing earned is lost to an abrupt exit
  if (Host* h = Host::Current()) h->RequestQuit();
}

void GameManager::BackToMainMenu() {
  Time::SetTimeScale(1);
  ClickSound();
  gameObject()->engine().LoadScene(kMenuScene);
}

void GameManager::RestartGame() {
  Time::SetTimeScale(1);
  ClickSound();
  gameObject()->engine().LoadScene(kRideScene);
}

void GameManager::BackToGarage() {
  Prefs::SetInt(Keys::homeS, 1);
  gameObject()->engine().LoadScene(kMenuScene);
}

void GameManager::CallBackHomeAd() {
  ClickSound();
  BackToGarage();
}

void GameManager::garageAd() { BackToGarage(); }

}  // namespace game
