// MainMenu: the controller of the menu scene. The splash, the main menu, the quit panel, the
// garage (bikes shown on a stand, locked by coin balance or the menu's video count, never
// bought), the mode and city choice, the menu's reward videos, the sound switch and the store
// links; it hands bike, city and mode to the ride through the store and loads the ride scene
// in the background behind a progress bar. Work is split over files:
//   main_menu.cpp          creation, start-up, the Back key, panels, the ride's start
//   garage.cpp             the shown bike, its lock state and labels, browsing, the buy button
//   menu_rewards.cpp       the bike video and the coin video with its count-up
//   menu_settings.cpp      quit, sound, store links, click analytics, warnings
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "game/progress/coins.h"

namespace engine {
class AudioSource;
class Image;
class Text;
struct AsyncOperation;
}  // namespace engine

namespace game {

class MainMenu : public engine::Component {
  LS_COMPONENT(MainMenu)
 public:
  using GO = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::Text>;
  using ImageRef = engine::Ref<engine::Image>;

  static inline engine::Ref<MainMenu> Instance;
  std::vector<GO> DummyCars;  // one display model per bike; its length is the number of bikes
  std::vector<GO> BuyBtns;    // bike n's buy button is entry n - 1
  GO MainMenuPanel, GaragePanel, QuitPanel;
  GO LoadingPanelS;  // the splash
  GO LoadingPanel;   // the ride's loading screen
  GO loading_advert_panel;
  GO modeSelection, citySelectPanel;
  GO SelectCarBtn, playBtn;
  GO UnlockBar, VideoADBar;
  GO Vexil;
  GO SoundOnIcon, SoundOFFIcon;
  GO WarningVideo, WarningVideos, WaringGameplay;
  GO comeBackClaim, totalPanelofcoin, extraCoin;
  std::vector<GO> newCoinsImage;
  GO gText, coinImage;
  TextRef CoinText;
  TextRef CarNoText;
  TextRef GarageDesText;
  TextRef PriceVideosText;
  TextRef TotalVodesWatched;
  TextRef GarageDesTexts;
  TextRef flyingText;
  ImageRef LoadingFillImage;
  ImageRef SpeedStatImg, EngineStatImg, SteerStatImg;
  ImageRef VideosFillImg;
  engine::ClipRef Click1, Click2, ClickConfirm, ClickNaa;
  engine::Ref<engine::AudioSource> Source;
  std::shared_ptr<engine::AsyncOperation> async;
  int CurrentCarNo = 0;
  int TempNo = 0;
  int noForVideo = 0;
  float ValueForVideoFillBar = 0;
  int a = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // --- panels and the ride's start ---
  void Play();
  void SelectCarFn();
  void OpenCityPanel();
  void SelectCity(int no);
  void LevelMode(int no);
  void BackFunc();
  void NextScene();
  void MainMenuToGarage();
  void MainMenuToGarages();
  void GarageToMainMenu();
  void offppanel();
  void DailyRewardBtn() {}
  void Doublereward() {}
  void RewardCoinsAfterclaim() {}

  // --- garage ---
  void Next();
  void Previous();
  void ShowCarsInGarage(int No);
  bool CarIsLocked(int no);
  void Buy();
  void OffThis();

  // --- reward videos ---
  void WatchVideoAdForFreeCar();
  void RewardForCar();
  void Givereward();
  void WatchVideoAdForFreeCoin();
  void RewardForCOIN();
  void givecoinreward();
  void OnTheCoin3();  // starts the coin reveal and the count-up
  void CoinsAnim3();
  void off();

  // --- quit, sound, links, analytics, warnings ---
  void Quit();
  void Quit_Yes();
  void SetSound();
  void SoundStatus();
  void RateUs();
  void MoreGames();
  void FireBaseEvenetClick(std::string name);
  void WarningOff();
  void WaringVideoOff();

  static void Describe(engine::TypeBuilder<MainMenu>& b);

 private:
  engine::Routine OnTheCoin3Routine();
  void Sound(const engine::ClipRef& clip);  // once, at volume 1, on Source
  void StartRide(int no, int mode);
  int BikeCount() const { return static_cast<int>(DummyCars.size()); }
  CoinCountUp coinCount_;  // the coin labels' count-up towards coins already banked
};

}  // namespace game
