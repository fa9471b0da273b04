// The menu and the garage: start-up and the splash, the lock rule and its labels, browsing,
// the Back key, the reward videos, the ride's start with the background load, "homeS".
#include "engine/audio/audio_listener.h"
#include "engine/ui/button.h"
#include "frontend_fixture.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/menu_focus.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ride_loading_bar.h"

using namespace engine;

namespace fe {
namespace {

// Drives the menu scene through the menu's own handlers and simulated keys, then checks the stored
// values, panels and labels that result. Open loads scene 1, runs one frame and keeps the menu in
// m, which ShownCar and the tests read, so it has to come first. Values put in Prefs before Open
// are what the menu finds at start-up; later ones count from the next call that reads them. Time
// moves only while a test runs frames, so the splash, delayed redraws and count-ups are crossed
// with Run.
class Menu : public Game {
 protected:
  // Each call loads the scene afresh and replaces m, so pointers taken from an earlier menu must
  // not be used after it. The single frame lets the menu's start-up code run before a test looks
  // at it.
  game::MainMenu* Open() {
    Load(1);
    e->Frame(1.f / 60);
    m = game::MainMenu::Instance.get();
    // EXPECT, because googletest's ASSERT macros need a function that returns void.
    EXPECT_NE(m, nullptr);
    return m;
  }
  // Gives the index of the one active bike, -1 when none is active and -2 when several are. A
  // second active bike turns the index into -2, which no later one changes, so comparing with an
  // index also proves that the other bikes are hidden.
  int ShownCar() const {
    int shown = -1;
    for (size_t i = 0; i < m->DummyCars.size(); ++i)
      if (Shown(m->DummyCars[i])) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
  }
  game::MainMenu* m = nullptr;
};

TEST_F(Menu, FreshStoreStartsBehindTheSplashWithTheDefaults) {
  Open();
  EXPECT_EQ(Text(m->CoinText), "100");
  EXPECT_EQ(AudioListener::volume(), 1.f);
  EXPECT_TRUE(Shown(m->SoundOnIcon));
  EXPECT_FALSE(Shown(m->SoundOFFIcon));
  EXPECT_EQ(Prefs::GetInt("MainMenu"), 1);
  EXPECT_TRUE(Prefs::HasKey("gm"));
  EXPECT_TRUE(Shown(m->LoadingPanelS));
  EXPECT_FALSE(Shown(m->MainMenuPanel));
  // The splash gives way to the main menu about 4 s after the start; the extra 0.05 s keeps the
  // check off the exact frame.
  Run(4.05f);
  EXPECT_FALSE(Shown(m->LoadingPanelS));
  EXPECT_TRUE(Shown(m->MainMenuPanel));
  m->MainMenuToGarage();
  EXPECT_TRUE(Shown(m->GaragePanel));
  EXPECT_EQ(ShownCar(), 0);
  EXPECT_EQ(Text(m->CarNoText), "1/10");
  EXPECT_TRUE(Shown(m->playBtn)) << "bike 0 is never locked";
  EXPECT_FALSE(Shown(m->UnlockBar));
  // Each bar shows the bike's figure as a share of a full-bar value: 60 of 162 is about 0.37. A
  // missing image makes Fill return -1 and fails here too.
  EXPECT_NEAR(Fill(m->SpeedStatImg), 60.f / 162, 1e-5);
  EXPECT_NEAR(Fill(m->EngineStatImg), 35.f / 90, 1e-5);
  EXPECT_NEAR(Fill(m->SteerStatImg), 10.f / 60, 1e-5);
}

TEST_F(Menu, LockRuleByCoinsOrByTheMenusVideoCount) {
  Open();
  struct Case {
    int coins, menuVideos, bike;
    bool locked;
  } cases[] = {
      {3000, 0, 3, false}, {2999, 29, 3, true}, {0, 30, 3, false},   {100, 0, 1, true},
      {1000, 0, 1, false}, {100, 0, 0, false},  {9000, 0, 9, false}, {8999, 89, 9, true},
  };
  for (const Case& c : cases) {
    Prefs::SetInt("GameScore", c.coins);
    // This key and the next differ by a single letter and are separate counters. Tidying the
    // spelling would merge the menu's count with the ride's.
    Prefs::SetInt("TotoalWatchedVideos", c.menuVideos);
    Prefs::SetInt("TotalWatchedVideos", 100);  // the ride's counter does not unlock garage bikes
    EXPECT_EQ(m->CarIsLocked(c.bike), c.locked)
        << c.coins << " coins, " << c.menuVideos << " videos, bike " << c.bike;
    m->ShowCarsInGarage(c.bike);
    EXPECT_EQ(Shown(m->UnlockBar), c.locked);
    EXPECT_EQ(Shown(m->VideoADBar), c.locked);
    EXPECT_EQ(Shown(m->playBtn), !c.locked);
    EXPECT_EQ(Shown(m->SelectCarBtn), !c.locked);
    EXPECT_EQ(Shown(m->Vexil), !c.locked);
    // Bike 0 has no buy button, so button i belongs to bike i + 1: a locked bike 3 shows only
    // BuyBtns[2]. An unlocked bike shows none.
    for (size_t i = 0; i < m->BuyBtns.size(); ++i)
      EXPECT_EQ(Shown(m->BuyBtns[i]), c.locked && static_cast<int>(i) == c.bike - 1);
  }
}

TEST_F(Menu, LockedBikeLabelsAndTheVideoBarFollowTheRidesCounter) {
  Open();
  // Different counts show which one each display reads: the label gives the menu's 3, while the
  // bar gives 0.25 from the ride's 5. With the menu's 3 the bar would be at 0.15.
  Prefs::SetInt("TotoalWatchedVideos", 3);
  Prefs::SetInt("TotalWatchedVideos", 5);
  m->ShowCarsInGarage(2);
  EXPECT_EQ(Text(m->CarNoText), "3/10");
  EXPECT_EQ(Text(m->GarageDesText), "2000");
  EXPECT_EQ(Text(m->PriceVideosText), "20");
  EXPECT_EQ(Text(m->TotalVodesWatched), "3 /20");
  EXPECT_EQ(m->noForVideo, 2);
  EXPECT_NEAR(Fill(m->VideosFillImg), 0.25f, 1e-5) << "1/2 x 5 x 0.1";
}

TEST_F(Menu, BrowsingWrapsAroundBothWays) {
  Open();
  m->MainMenuToGarages();
  // Stepping back from bike 0 lands on the last of the ten, index 9, and the next step forward
  // returns to 0.
  m->Previous();
  EXPECT_EQ(m->TempNo, 9);
  EXPECT_EQ(ShownCar(), 9);
  m->Next();
  EXPECT_EQ(m->TempNo, 0);
  EXPECT_EQ(ShownCar(), 0);
  m->Next();
  m->Next();
  EXPECT_EQ(ShownCar(), 2);
  // Re-entering the garage shows the bike last browsed, the one Play takes.
  m->GarageToMainMenu();
  m->MainMenuToGarage();
  EXPECT_EQ(ShownCar(), 2);
  // 5000 coins cover bike 2's price of 2000, and the call after this redraws the garage with the
  // bike unlocked before Play.
  Prefs::SetInt("GameScore", 5000);
  m->ShowCarsInGarage(2);
  m->Play();
  EXPECT_EQ(Prefs::GetInt("PlayerNo", -1), 2);
  EXPECT_TRUE(Shown(m->modeSelection));
}

TEST_F(Menu, BuyOnlyTellsThatCoinsDoNotSuffice) {
  Open();
  m->Buy();
  EXPECT_EQ(Text(m->GarageDesTexts), "You don't have enough coins to buy this.");
  EXPECT_FALSE(m->gText->activeSelf());
  Run(1.55f);
  EXPECT_EQ(Text(m->GarageDesTexts), "");
  EXPECT_TRUE(m->gText->activeSelf());
  // The default equals the starting balance, so the check holds whether or not the key is stored;
  // only a changed balance fails it.
  EXPECT_EQ(Prefs::GetInt("GameScore", 100), 100);
}

TEST_F(Menu, BackKeyByPanel) {
  Open();
  Press("Escape");  // during the splash: the quit panel
  EXPECT_TRUE(Shown(m->QuitPanel));
  // The open quit panel stops scaled time. The second press restores it before the test waits out
  // the splash.
  EXPECT_EQ(e->time().timeScale, 0.f);
  Press("Escape");
  EXPECT_FALSE(Shown(m->QuitPanel));
  EXPECT_EQ(e->time().timeScale, 1.f);
  Run(4.1f);
  Press("Escape");  // main menu: quit panel, then closed again
  EXPECT_TRUE(Shown(m->QuitPanel));
  Press("Escape");
  EXPECT_FALSE(Shown(m->QuitPanel));
  EXPECT_EQ(e->time().timeScale, 1.f);
  m->MainMenuToGarage();
  Press("Escape");  // garage: back to the main menu
  EXPECT_FALSE(Shown(m->GaragePanel));
  EXPECT_TRUE(Shown(m->MainMenuPanel));
  m->MainMenuToGarage();
  m->Play();
  Press("Escape");  // mode panel: the quit panel
  EXPECT_TRUE(Shown(m->QuitPanel));
  Press("Escape");
  m->OpenCityPanel();
  m->SelectCity(1);
  Press("Escape");  // loading the ride: nothing
  EXPECT_FALSE(Shown(m->QuitPanel));
}

TEST_F(Menu, QuitPanelHidesTheBannerAndQuitYesEndsWithTheStoreFlushed) {
  Open();
  // No frame runs between this write and Quit_Yes, so work done once a frame cannot have flushed
  // the value; an empty pending list is down to the calls made here.
  Prefs::SetInt("GameScore", 777);
  m->Quit();
  EXPECT_TRUE(Shown(m->QuitPanel));
  m->Quit_Yes();
  EXPECT_TRUE(host->quit);
  EXPECT_EQ(Prefs::Bound()->PendingCount(), 0u) << "written through before the exit";
}

TEST_F(Menu, SoundSwitchIsStored) {
  Open();
  m->SetSound();
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Prefs::GetInt("Sound", -1), 0);
  EXPECT_EQ(AudioListener::volume(), 0.f);
  EXPECT_TRUE(Shown(m->SoundOFFIcon));
  Open();  // a later visit keeps it
  EXPECT_EQ(AudioListener::volume(), 0.f);
  m->SetSound();
  EXPECT_EQ(Prefs::GetInt("Sound", -1), 1);
  EXPECT_EQ(AudioListener::volume(), 1.f);
}

TEST_F(Menu, StoreLinksOpenTheSettingsAddressesAndClicksAreReported) {
  Open();
  m->RateUs();
  m->MoreGames();
  std::vector<std::string> want{game::AdsConfig::Current().storePage,
                                game::AdsConfig::Current().developerPage};
  EXPECT_EQ(host->opened, want);
  // Takes and drops whatever has been reported so far, so the count of one below covers the click
  // alone.
  Events();
  m->FireBaseEvenetClick("RateUs");
  auto ev = Events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].name, "ButtonClicked");
  sdk::analytics::Parameters params{{"ScreenName", "MainMenu"}, {"ButtonClicked", "RateUs"}};
  EXPECT_EQ(ev[0].params, params);
}

TEST_F(Menu, BikeVideoCountsForTheMenuAndRedraws) {
  Open();
  m->MainMenuToGarages();
  m->Next();  // bike 1, locked
  m->WatchVideoAdForFreeCar();
  // The three flags record what the running video is for, and the reward is routed by them.
  // Exactly one is set, so a flag left from another video cannot redirect the payout.
  EXPECT_EQ(Prefs::GetInt("AdForCar"), 1);
  EXPECT_EQ(Prefs::GetInt("AdForFuel", -1), 0);
  EXPECT_EQ(Prefs::GetInt("AdForCoin", -1), 0);
  game::AdmobManager::Get()->GiveReward();  // the video paid out
  EXPECT_EQ(Prefs::GetInt("TotoalWatchedVideos"), 1) << "counted when earned";
  // The count is stored at once but the label waits for the redraw: at 1.9 s it still reads 0, at
  // 2.1 s it reads 1. Bike 1 needs 1 x 10 videos.
  Run(1.9f);
  EXPECT_EQ(Text(m->TotalVodesWatched), "0 /10");
  Run(0.2f);
  EXPECT_EQ(Text(m->TotalVodesWatched), "1 /10") << "the garage redraws 2 s later";
}

TEST_F(Menu, CoinVideoIsBankedWholeAndCountedUpOnTheLabels) {
  // Stored before the menu opens, so the labels start from 50 and the 300 coins of the video end
  // at 350.
  Prefs::SetInt("GameScore", 50);
  Open();
  m->WatchVideoAdForFreeCoin();
  EXPECT_EQ(Prefs::GetInt("AdForFuel"), 1);
  EXPECT_EQ(Prefs::GetInt("AdForCoin", -1), 0);
  game::AdmobManager::Get()->GiveReward();  // routed to RewardForCOIN by the fuel flag
  EXPECT_EQ(Prefs::GetInt("GameScore"), 350) << "banked as soon as the video has paid";
  // The store is already at 350 while the label keeps the old balance. The count-up is display
  // only, so it must not add to the stored value again.
  EXPECT_EQ(Text(m->CoinText), "50");
  Run(2.05f);
  EXPECT_TRUE(Shown(m->comeBackClaim));
  EXPECT_TRUE(Shown(m->extraCoin));
  EXPECT_TRUE(Shown(m->newCoinsImage[0]));
  EXPECT_EQ(Prefs::GetInt("home", -1), 0);
  Run(0.3f);  // coins revealed, counting
  // About 2.35 s after the payout the count is under way, so the value must lie strictly between
  // both ends, and both labels must show the same number.
  const int mid = std::stoi(Text(m->CoinText));
  EXPECT_GT(mid, 50);
  EXPECT_LT(mid, 350);
  EXPECT_EQ(Text(m->flyingText), std::to_string(mid));
  Run(12);
  EXPECT_EQ(Text(m->CoinText), "350");
  EXPECT_EQ(Text(m->flyingText), "350");
  EXPECT_EQ(Prefs::GetInt("GameScore"), 350);
  EXPECT_FALSE(Shown(m->extraCoin));
  EXPECT_FALSE(Shown(m->newCoinsImage[2]));
}

TEST_F(Menu, FreshPlayerLeavingMidCountKeepsTheWholeVideo) {
  Open();
  EXPECT_EQ(Prefs::GetInt("GameScore", -1), 100) << "the first start banks the balance it shows";
  m->WatchVideoAdForFreeCoin();
  game::AdmobManager::Get()->GiveReward();
  Run(3.5f);  // the count-up has shown a few dozen coins
  // Makes sure the count-up is still running. Had it reached 400, leaving now would prove nothing
  // about coins not yet shown.
  ASSERT_LT(std::stoi(Text(m->CoinText)), 400);
  Load(2);  // off to a ride
  e->Frame(1.f / 60);
  EXPECT_EQ(Prefs::GetInt("GameScore"), 400);
  EXPECT_EQ(game::GameManager::Instance->Cash_text->text, "400");
}

TEST_F(Menu, CityChoiceStoresModeAndLoadsTheRideWhileTheBarFills) {
  struct Case {
    bool missions;
    int city;
  } cases[] = {{false, 2}, {true, 2}, {true, 1}};
  for (const Case& c : cases) {
    Open();
    // Both handlers store the city and start the load; LevelMode stores mode 1 and SelectCity
    // stores 0.
    c.missions ? m->LevelMode(c.city) : m->SelectCity(c.city);
    EXPECT_EQ(Prefs::GetInt("CityNo", -1), c.city);
    EXPECT_EQ(Prefs::GetInt("LevelMode", -1), c.missions ? 1 : 0);
    EXPECT_TRUE(Shown(m->LoadingPanel));
    EXPECT_FALSE(Shown(m->citySelectPanel));
    std::vector<float> fills;
    while (e->activeScene() == 1 && fills.size() < 60) {
      e->Frame(1.f / 60);
      // Frame may have switched to the ride, and the menu behind m goes with its scene. The scene
      // is therefore checked again before the bar is read.
      if (e->activeScene() == 1) fills.push_back(Fill(m->LoadingFillImage));
    }
    ASSERT_EQ(e->activeScene(), 2);
    // At least three samples show that the load is spread over frames, and keep front and back
    // valid below.
    ASSERT_GE(fills.size(), 3u);
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_GT(fills.back(), fills.front()) << "the bar follows the load";
    ASSERT_NE(game::GameManager::Instance.get(), nullptr);
  }
}

// From the city choice to the riding display the player sees one loading screen, with one bar
// that only moves forward: the menu's until the ride's scene is built, then the ride's own,
// which is the same screen, until the ride shows.
TEST_F(Menu, OneLoadingScreenWithOneBarFromTheCityChoiceToTheRide) {
  Open();
  m->LevelMode(0);
  // Reads the caption from the panel's child named Text, giving an empty string if the panel, the
  // child or its component is absent.
  auto caption = [](const Ref<GameObject>& panel) {
    GameObject* text = panel ? panel->Find("Text") : nullptr;
    auto* t = text ? text->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string();
  };
  const std::string menuCaption = caption(m->LoadingPanel);
  std::vector<float> bar;
  bool rideCovered = false;
  // Gives up after 480 frames, 8 s of game time, so a cover that never lifts ends in a failed
  // check and not an endless loop.
  for (int frame = 0; frame < 60 * 8; ++frame) {
    e->Frame(1.f / 60);
    if (e->activeScene() == 1) {
      ASSERT_TRUE(Shown(m->LoadingPanel)) << "frame " << frame;
      bar.push_back(Fill(m->LoadingFillImage));
      continue;
    }
    game::GameManager* gm = game::GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    if (!Shown(gm->LoadingPanel)) {
      EXPECT_TRUE(Shown(gm->GamePlay)) << "the cover lifts onto the riding display";
      break;
    }
    rideCovered = true;
    EXPECT_FALSE(Shown(gm->GamePlay)) << "frame " << frame;
    EXPECT_EQ(caption(gm->LoadingPanel), menuCaption) << "the same screen on both sides";
    auto* ride = e->FindObjectOfType<game::RideLoadingBar>();
    ASSERT_NE(ride, nullptr) << "the ride's cover has the bar";
    bar.push_back(Fill(ride->fill));
  }
  ASSERT_TRUE(rideCovered);
  ASSERT_GE(bar.size(), 60u);
  // The samples of both scenes sit in one list, so this also compares the menu's last value with
  // the ride's first: the ride's bar must not start lower than the menu's stopped.
  for (size_t i = 1; i < bar.size(); ++i) ASSERT_GE(bar[i], bar[i - 1]) << "frame " << i;
  EXPECT_LT(bar.front(), 0.1f);
  EXPECT_GT(bar.back(), 0.95f) << "full when the ride shows";
  EXPECT_NE(std::find_if(bar.begin(), bar.end(), [](float f) { return f > 0.5f && f < 0.9f; }), bar.end())
      << "the city's build shows as a step of its own";
}

TEST_F(Menu, ReturningToTheGarageSkipsTheSplashOnce) {
  Prefs::SetInt("homeS", 1);
  Open();
  EXPECT_TRUE(Shown(m->GaragePanel));
  EXPECT_FALSE(Shown(m->LoadingPanelS));
  // The menu resets the flag as it uses it, which is why the second Open shows the splash again.
  EXPECT_EQ(Prefs::GetInt("homeS", -1), 0);
  Open();
  EXPECT_TRUE(Shown(m->LoadingPanelS));
  EXPECT_FALSE(Shown(m->GaragePanel));
}

TEST_F(Menu, ArrowsMoveAVisibleFocusAndEnterPresses) {
  Open();
  // Past the splash, so that the main menu's buttons are there to take the focus.
  Run(4.1f);
  auto* focus = e->FindObjectOfType<game::MenuFocus>();
  ASSERT_NE(focus, nullptr);
  Button* first = focus->focused();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name, "Garage") << "the panel's first button";
  // The focus is visible as a tint on the button's image, so moving on has to give the old button
  // its own colour back.
  EXPECT_EQ(first->GetComponent<Image>()->color, focus->focusColor);
  Press("DownArrow");
  Button* next = focus->focused();
  ASSERT_NE(next, first);
  EXPECT_EQ(next->gameObject()->name, "FreeCoins");
  EXPECT_NE(first->GetComponent<Image>()->color, focus->focusColor) << "the old one goes back";
  Press("UpArrow");
  EXPECT_EQ(focus->focused(), first);
  Press("Return");
  EXPECT_TRUE(Shown(m->GaragePanel));
  // One more frame lets the focus settle on the panel that has just opened.
  e->Frame(1.f / 60);
  ASSERT_NE(focus->focused(), nullptr);
  EXPECT_EQ(focus->focused()->gameObject()->name, "PlayBtn") << "the garage's first button";
  Press("LeftArrow");  // the nearest button to the left: Back, bottom left
  EXPECT_EQ(focus->focused()->gameObject()->name, "Back");
  Press("UpArrow");
  EXPECT_EQ(focus->focused()->gameObject()->name, "Previous");
  Press("Return");
  // Return pressed the focused Previous button, which steps from bike 0 round to 9.
  EXPECT_EQ(m->TempNo, 9);
}

}  // namespace
}  // namespace fe
