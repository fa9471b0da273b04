// The menu's quit panel, sound switch, store links, click analytics and warnings.
#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"
#include "engine/host/host.h"
#include "engine/store/prefs.h"
#include "game/ads/analytics_events.h"
#include "game/common/show.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/store_links.h"
#include "game/progress/keys.h"
#include "game/services/services.h"

namespace game {

using namespace engine;

// Toggles the quit panel. Opening it hides the banner and stops game time; closing it undoes both,
// so the two branches must stay mirrored. The Back key and the panel's own state decide which
// branch runs, with no separate flag.
void MainMenu::Quit() {
  Sound(ClickNaa);
  if (!(QuitPanel && QuitPanel->activeSelf())) {
    Show(QuitPanel, true);
    ServicesOf(gameObject()->engine()).ads.Banner(false);
    Time::SetTimeScale(0);
  } else {
    Show(QuitPanel, false);
    ServicesOf(gameObject()->engine()).crossPromo.ResetMainBanners();
    Time::SetTimeScale(1);
    ServicesOf(gameObject()->engine()).ads.Banner(true);
  }
}

void MainMenu::Quit_Yes() {
  Sound(ClickNaa);
  Prefs::Save();  // nothing earned is lost to an abrupt exit
  if (Host* h = Host::Current()) h->RequestQuit();
}

void MainMenu::SoundStatus() {
  // Only a stored 1 means on. Volume and both icons follow from this one value, so they can't
  // disagree.
  const bool on = Prefs::GetInt(Keys::Sound, Keys::SoundDefault) == 1;
  AudioListener::SetVolume(on ? 1.f : 0.f);
  Show(SoundOnIcon, on);
  Show(SoundOFFIcon, !on);
}

void MainMenu::SetSound() {
  Sound(Click1);
  // Flips the stored switch, 1 to 0 and anything else to 1, then lets SoundStatus read it back and
  // apply it, the same way Start does.
  Prefs::SetInt(Keys::Sound, Prefs::GetInt(Keys::Sound, Keys::SoundDefault) == 1 ? 0 : 1);
  SoundStatus();
}

void MainMenu::RateUs() {
  Sound(Click2);
  StoreLinks::OpenStorePage();
}

void MainMenu::MoreGames() {
  Sound(Click2);
  StoreLinks::OpenDeveloperPage();
}

void MainMenu::FireBaseEvenetClick(std::string name) {
  AnalyticsEvents::ButtonClicked(AnalyticsEvents::kMainMenuScreen, name);
}

void MainMenu::WarningOff() { Show(WaringGameplay, false); }

void MainMenu::WaringVideoOff() {
  Show(WarningVideo, false);
  Show(WarningVideos, false);
}

}  // namespace game
