// The in-game star rating prompt: a low rating thanks the player and asks again later, a high
// one closes the prompt for good.
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/common/show.h"
#include "game/frontend/store_links.h"
#include "game/gameplay/game_manager.h"
#include "game/progress/keys.h"

namespace game {

using namespace engine;

void GameManager::Stars(int star) {
  startcOUNT = star;
  if (star < 1 || star > 5) return;
  ShowFirst(starImage, star);
  if (star <= 3)
    Invoke("CancelRate", 0.5f);
  else
    Invoke("OkThanks", 1);
}

void GameManager::RatePanel() {
  Show(starPanel, false);
  Show(thankyouPanel, true);
}

void GameManager::CancelRate() {
  Show(starPanel, false);
  Show(thankyouPanel, true);
  Invoke("OffThanks", 2);
  Prefs::SetInt(Keys::review, 0);  // the start scene counts launches again
}

void GameManager::OffThanks() { Show(thankyouPanel, false); }

void GameManager::OkThanks() {
  Show(starPanel, false);
  if (startcOUNT > 3) callForReview();
  Show(thankyouPanel, false);
}

void GameManager::callForReview() {
  Log::Info("asaddd");
  Prefs::SetInt(Keys::review, 5);  // never ask again
}

void GameManager::RateUs() { StoreLinks::OpenStorePage(); }

}  // namespace game
