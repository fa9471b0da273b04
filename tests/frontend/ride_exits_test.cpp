// Leaving a ride for the menu, the garage or a fresh ride, and quitting from it.
#include "frontend_fixture.h"
#include "game/frontend/main_menu.h"
#include "game/gameplay/game_manager.h"

using namespace engine;

namespace fe {
namespace {

// Starts a ride, leaves it through one of the ride manager's handlers and checks the scene, stored
// values, clock or host requests that follow. Ride loads scene 2 and runs 1.2 s before handing
// back the manager, so settings the ride should start with go into Prefs before it. Scene changes
// take effect in a later frame, which is why frames are run before the new scene is examined.
class RideExits : public Game {
 protected:
  game::GameManager* Ride() {
    Load(2);
    Run(1.2f);
    return game::GameManager::Instance.get();
  }
};

TEST_F(RideExits, RestartKeepsCoinsBikeCityAndMode) {
  Prefs::SetInt("GameScore", 4321);
  Prefs::SetInt("PlayerNo", 3);
  Prefs::SetInt("CityNo", 2);
  Prefs::SetInt("LevelMode", 1);
  game::GameManager* gm = Ride();
  ASSERT_NE(gm, nullptr);
  gm->Pause_Resume();
  gm->RestartGame();
  e->Frame(1.f / 60);
  EXPECT_EQ(e->activeScene(), 2);
  EXPECT_EQ(e->time().timeScale, 1.f);
  Run(1.2f);
  // The restart rebuilt the scene, so the manager fetched earlier is stale and has to be looked up
  // again.
  gm = game::GameManager::Instance.get();
  ASSERT_TRUE(gm && gm->Player);
  EXPECT_EQ(gm->PlayerNo, 3);
  EXPECT_EQ(gm->cityNo, 2);
  EXPECT_EQ(Prefs::GetInt("GameScore"), 4321);
  EXPECT_EQ(Prefs::GetInt("LevelMode"), 1);
  EXPECT_EQ(gm->Cash_text->text, "4321");
}

TEST_F(RideExits, GarageButtonOpensTheMenuStraightIntoTheGarage) {
  game::GameManager* gm = Ride();
  gm->Pause_Resume();
  gm->CallBackHomeAd();
  e->Frame(1.f / 60);
  EXPECT_EQ(e->activeScene(), 1);
  // The first frame makes the switch; this one lets the menu start, open the garage and reset
  // homeS.
  e->Frame(1.f / 60);
  game::MainMenu* m = game::MainMenu::Instance.get();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(Shown(m->GaragePanel));
  EXPECT_FALSE(Shown(m->LoadingPanelS));
  EXPECT_EQ(Prefs::GetInt("homeS", -1), 0);
  EXPECT_EQ(e->time().timeScale, 1.f);
}

TEST_F(RideExits, MainMenuButtonShowsTheSplashAgain) {
  game::GameManager* gm = Ride();
  gm->BackToMainMenu();
  e->Frame(1.f / 60);
  e->Frame(1.f / 60);
  ASSERT_EQ(e->activeScene(), 1);
  EXPECT_TRUE(Shown(game::MainMenu::Instance->LoadingPanelS));
  EXPECT_EQ(Prefs::GetInt("MainMenu"), 1);
}

TEST_F(RideExits, QuitYesEndsTheRunWithTheStoreWritten) {
  game::GameManager* gm = Ride();
  gm->Quit();
  // Written just before the exit with no frame between, so the quit path has to leave nothing
  // pending.
  Prefs::SetInt("GameScore", 999);
  gm->Quit_Yes();
  EXPECT_TRUE(host->quit);
  EXPECT_EQ(Prefs::Bound()->PendingCount(), 0u);
}

TEST_F(RideExits, RatingButtonOpensTheStorePage) {
  game::GameManager* gm = Ride();
  gm->RateUs();
  ASSERT_EQ(host->opened.size(), 1u);
  EXPECT_EQ(host->opened[0], game::AdsConfig::Current().storePage);
}

}  // namespace
}  // namespace fe
