// The garage: one bike on the stand at a time, its statistics and its lock state. A bike is
// never bought: it unlocks while the coin balance or the menu's video count reaches its
// threshold, re-checked every time it is shown.
#include <string>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/frontend/main_menu.h"
#include "game/progress/coins.h"
#include "game/progress/keys.h"
#include "game/services/services.h"
#include "game/texts/localized_text.h"

namespace game {

using namespace engine;

// Locked only while both counts fall short: bike 3 opens at 3000 coins or 30 videos. Nothing is
// stored, so a bike opened by coins locks again once the balance drops, unless the videos suffice.
bool MainMenu::CarIsLocked(int no) {
  return CoinBalance() < 1000 * no &&
         Prefs::GetInt(Keys::TotoalWatchedVideos, Keys::TotoalWatchedVideosDefault) < 10 * no;
}

void MainMenu::ShowCarsInGarage(int No) {
  // The fallback changes only this call's number; TempNo keeps its value.
  if (No < 0 || No >= BikeCount()) {
    Log::Warning("Garage: bike " + std::to_string(No) + " is not on the stand: showing bike 0");
    No = 0;
  }
  for (int i = 0; i < BikeCount(); ++i) Show(DummyCars[static_cast<size_t>(i)], i == No);
  for (auto& b : BuyBtns) Show(b, false);
  SetText(CarNoText, std::to_string(No + 1) + "/10");
  // The cast takes the whole integer sum, so the division keeps its fraction: bike 2 gives 90 /
  // 162, about 0.56.
  SetFill(SpeedStatImg, static_cast<float>(15 * No + 60) / 162);
  SetFill(EngineStatImg, static_cast<float>(7 * No + 35) / 90);
  SetFill(SteerStatImg, static_cast<float>(6 * No + 10) / 60);
  if (CarIsLocked(No)) {
    // The buttons start at bike 1, so bike 3 uses index 2; a bike beyond the list gets none.
    if (No - 1 < static_cast<int>(BuyBtns.size())) Show(BuyBtns[static_cast<size_t>(No - 1)], true);
    Show(SelectCarBtn, false);
    Show(UnlockBar, true);
    Show(playBtn, false);
    Show(Vexil, false);
    SetText(GarageDesText, std::to_string(1000 * No));
    SetText(PriceVideosText, std::to_string(10 * No));
    Show(VideoADBar, true);
    noForVideo = No;
    SetText(TotalVodesWatched,
            std::to_string(Prefs::GetInt(Keys::TotoalWatchedVideos, Keys::TotoalWatchedVideosDefault)) +
                " /" + std::to_string(No) + "0");
    // With the 0.1 below, the fill is count / (10 * No): bike 4 at 20 videos gives 0.25 * 20 * 0.1
    // = 0.5.
    ValueForVideoFillBar = 1.f / static_cast<float>(No);
    // The bar follows the ride's video count, the label the menu's.
    SetFill(VideosFillImg,
            ValueForVideoFillBar *
                static_cast<float>(Prefs::GetInt(Keys::TotalWatchedVideos, Keys::TotalWatchedVideosDefault)) *
                0.1f);
  } else {
    // Undoes every show and hide of the locked branch, as the bike shown before may have been
    // locked.
    Show(UnlockBar, false);
    Show(VideoADBar, false);
    Show(SelectCarBtn, true);
    Show(playBtn, true);
    Show(Vexil, true);
    for (auto& b : BuyBtns) Show(b, false);
    ServicesOf(gameObject()->engine()).crossPromo.ResetMainBanners();
  }
}

void MainMenu::Next() {
  Sound(Click2);
  TempNo = TempNo < BikeCount() - 1 ? TempNo + 1 : 0;
  ShowCarsInGarage(TempNo);
}

void MainMenu::Previous() {
  Sound(Click2);
  // Stepping back from bike 0 goes through BikeCount(), so the decrement lands on the last bike.
  if (TempNo <= 0) TempNo = BikeCount();
  TempNo = TempNo - 1;
  ShowCarsInGarage(TempNo);
}

// Spends nothing: it swaps the coin display for a message until the delayed OffThis, called by
// name, restores it.
void MainMenu::Buy() {
  Show(gText, false);
  Show(coinImage, false);
  Localize(GarageDesTexts, "garage.notEnoughCoins");
  Invoke("OffThis", 1.5f);
}

void MainMenu::OffThis() {
  Localize(GarageDesTexts, "");
  Show(gText, true);
  Show(coinImage, true);
}

}  // namespace game
