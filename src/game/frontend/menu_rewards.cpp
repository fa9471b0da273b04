// The menu's reward videos: one counts towards unlocking bikes, one pays 300 coins, banked at
// once and then counted up on screen. The ad manager calls RewardForCar / RewardForCOIN once a
// video has paid out.
#include <string>

#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/frontend/main_menu.h"
#include "game/progress/keys.h"
#include "game/progress/reward_flags.h"
#include "game/services/services.h"

namespace game {

using namespace engine;

namespace {
constexpr int kCoinPayout = 300;
}

void MainMenu::WatchVideoAdForFreeCar() {
  StoreRewardFlags({.car = true, .coin = false, .fuel = false});
  ServicesOf(gameObject()->engine()).ads.ShowRewardBasedVideo();
}

// Counted at once, like the coins: the redraw waits, the video it paid for must not.
void MainMenu::RewardForCar() {
  Prefs::SetInt(Keys::TotoalWatchedVideos,
                Prefs::GetInt(Keys::TotoalWatchedVideos, Keys::TotoalWatchedVideosDefault) + 1);
  Invoke("Givereward", 2);
}

void MainMenu::Givereward() { ShowCarsInGarage(TempNo); }

void MainMenu::WatchVideoAdForFreeCoin() {
  // The menu's coin reward travels under the fuel kind; the ad manager routes it here.
  StoreRewardFlags({.car = false, .coin = false, .fuel = true});
  ServicesOf(gameObject()->engine()).ads.ShowRewardBasedVideo();
}

void MainMenu::RewardForCOIN() {
  coinCount_.Credit(kCoinPayout);
  Invoke("givecoinreward", 2);
}

void MainMenu::givecoinreward() {
  OnTheCoin3();
  Show(comeBackClaim, true);
  Show(totalPanelofcoin, false);
  Show(extraCoin, true);
  Invoke("off", 2);
  Prefs::SetInt(Keys::home, 0);
  Prefs::SetInt(Keys::claimAd, 0);
  ServicesOf(gameObject()->engine()).ads.RequestRewarded();
}

void MainMenu::OnTheCoin3() { StartCoroutine(OnTheCoin3Routine()); }

Routine MainMenu::OnTheCoin3Routine() {
  auto reveal = [this](size_t i) {
    if (i < newCoinsImage.size()) Show(newCoinsImage[i], true);
  };
  reveal(0);
  co_await WaitForSeconds{0.1f};
  reveal(1);
  co_await WaitForSeconds{0.1f};
  reveal(2);
  a = 0;
  InvokeRepeating("CoinsAnim3", 0.01f, 0.03f);
}

void MainMenu::CoinsAnim3() {
  a += 1;
  const std::string shown = std::to_string(coinCount_.Step());
  if (flyingText) flyingText->text = shown;
  if (CoinText) CoinText->text = shown;
  if (coinCount_.done()) CancelInvoke("CoinsAnim3");
}

void MainMenu::off() {
  for (size_t i = 0; i < newCoinsImage.size() && i < 3; ++i) Show(newCoinsImage[i], false);
  Show(extraCoin, false);
}

}  // namespace game
