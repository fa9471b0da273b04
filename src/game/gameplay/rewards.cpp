// The in-game coin video: its 300 coins are banked as soon as the video has paid, then the label
// counts up to them behind three coin pictures. Also the coin label refresh and the pickup sound
// that level objects use.
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/gameplay/game_manager.h"
#include "game/progress/keys.h"
#include "game/progress/reward_flags.h"
#include "game/progress/sound_setting.h"
#include "game/services/services.h"

namespace game {

using namespace engine;

namespace {
constexpr int kCoinPayout = 300;
}

void GameManager::WatchVideoAdForFreeCoin() {
  StoreRewardFlags({.car = false, .coin = true, .fuel = false});
  ServicesOf(gameObject()->engine()).ads.ShowRewardBasedVideo();
}

void GameManager::RewardForCoin() {
  coinCount_.Credit(kCoinPayout);
  Invoke("GetReward", 2);
}

void GameManager::GetReward() {
  OnTheCoin();
  Show(coinGet, true);
  Invoke("off", 2);
  fuel = false;
  AudioListener::SetVolume(SoundSettingVolume());
}

void GameManager::OnTheCoin() { StartCoroutine(OnTheCoinRoutine()); }

Routine GameManager::OnTheCoinRoutine() {
  co_await WaitForSeconds{0.3f};
  Show(coinGet2, true);
  co_await WaitForSeconds{0.3f};
  Show(coinGet3, true);
  a = 0;
  InvokeRepeating("CoinsAnim", 0.01f, 0.01f);
}

void GameManager::CoinsAnim() {
  a += 1;
  const int shown = coinCount_.Step();
  if (Cash_text) Cash_text->text = std::to_string(shown);
  if (coinCount_.done()) CancelInvoke("CoinsAnim");
}

void GameManager::off() {
  Show(coinGet, false);
  Show(coinGet2, false);
  Show(coinGet3, false);
}

void GameManager::update_cash() {
  if (Cash_text) Cash_text->text = std::to_string(coinCount_.Shown());
}

void GameManager::GetBoxSound() {
  if (source && PickUpSound) source->PlayOneShot(PickUpSound, 0.7f);
}

}  // namespace game
