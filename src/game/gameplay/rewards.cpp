// The in-game coin video and its payout: 300 coins counted up one at a time behind three coin
// pictures; the coin label refresh and the pickup sound level objects use.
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

void GameManager::RewardForCoin() { Invoke("GetReward", 2); }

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
  Prefs::SetInt(Keys::GameScore, Prefs::GetInt(Keys::GameScore, Keys::GameScoreAddedDefault) + 1);
  if (Cash_text)
    Cash_text->text = std::to_string(Prefs::GetInt(Keys::GameScore, Keys::GameScoreAddedDefault));
  if (a >= kCoinPayout) CancelInvoke("CoinsAnim");
}

void GameManager::off() {
  Show(coinGet, false);
  Show(coinGet2, false);
  Show(coinGet3, false);
}

void GameManager::update_cash() {
  if (Cash_text)
    Cash_text->text = std::to_string(Prefs::GetInt(Keys::GameScore, Keys::GameScoreShownDefault));
}

void GameManager::GetBoxSound() {
  if (source && PickUpSound) source->PlayOneShot(PickUpSound, 0.7f);
}

}  // namespace game
