// GameManager: the controller of the gameplay scene. One class, its work split over files by
// responsibility:
//   ride_startup.cpp   creation, the first frame, building a ride, cities, the bike, traffic,
//                      the city chooser, the sound toggle, click analytics
//   dashboard.cpp      the per-frame riding display, the Back key, the riding controls
//   later_parts_standin.cpp  small stand-ins for fuel, missions, pause and rewards until they land
//   pause_quit.cpp     the pause panel, the quit confirmation, the ways out to menu, garage, restart
//   respawn.cpp        falling into water: the fade and the respawn at the nearest point
//   rating.cpp         the star rating prompt and the store page
//   rewards.cpp        the coin video's payout, the coin label, the pickup sound
//   bike_selection.cpp the bike panel: picture, statistics, lock rule, switching bikes
// Fields are declared (and registered, game_manager_registry.cpp) in the order the game's
// subsystems introduce them: start-up, dashboard, fuel, missions, pause/respawn/rating, rewards.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "game/gameplay/city_entry.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine
namespace kit {
class MotorbikeController;
class ChaseCamera;
}  // namespace kit

namespace game {

class UnfreezeManager;

class GameManager : public engine::Component {
  LS_COMPONENT(GameManager)
 public:
  using GO = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::Text>;
  using ImageRef = engine::Ref<engine::Image>;

  // --- ride start-up ---------------------------------------------------------------
  static inline engine::Ref<GameManager> Instance;
  std::vector<GO> position_to_create_player;
  GO TransformForTraffic;
  std::vector<CityEntry> City;
  TextRef Cash_text;
  int PlayerNo = 0;
  GO PausePanel, GamePlay, Quit_panel;
  GO LoadingPanel;
  GO SoundOffObj;
  GO CitySelectionPanel;
  engine::Ref<UnfreezeManager> PropsMegaCity, PropsLowPolyCity;
  std::vector<engine::Template> Player_Bikes;
  GO Player;
  engine::Ref<kit::MotorbikeController> bikeScript;
  engine::Ref<engine::AudioSource> source;
  engine::ClipRef button_sound;
  GO mainCamera;
  GO loadingTwo;
  int cityNo = 0;
  GO CityObj;
  GO cityPng;

  // --- riding dashboard ------------------------------------------------------------------
  ImageRef tachometerNeedle;
  ImageRef barShiftGUI;
  TextRef speedText;
  TextRef GearText;
  int gearst = 0;
  float thisAngle = -150;
  GO loading_advert_panel;
  GO LRBtn;
  std::vector<GO> rateBtns;
  GO MiniMap;

  // --- fuel ----------------------------------------------------------------------------
  bool Fill_fuel_start = false;
  GO Fuel_Panel;
  GO VideoIconFor2xFuel;
  GO FuelPanel1, FuelPanel2;
  ImageRef fill_Image;
  ImageRef fill_img_on_panel;
  ImageRef extraFuelFillImg;
  int count = 120;
  GO WarningVideos;
  GO fuelImage;
  bool ExtraFueling = false;
  TextRef percentagetextBar;
  TextRef percentageText;
  bool fuel = false;

  // --- missions --------------------------------------------------------------------------
  TextRef Cash_text_win;
  int RandomNumber = 0;
  int CurrentMissionNo = 0;
  GO mission_Assign_panel;
  GO tapAcceptArrow;
  GO CurrentMission;
  GO cashBarObj;
  GO health_bar_enemy;
  GO miniMapCircleObj;
  GO MC_Panel, MF_Panel;
  GO watchAdBtn;
  engine::Ref<engine::Component> Mission_des_text;  // the text animation of the offer
  bool mission_continue = false;
  std::vector<std::string> Mission_description_string;
  std::vector<engine::Template> mission_Prefabs;
  bool TrafficCheck = false;
  TextRef timerText;
  TextRef missionText;
  std::vector<std::string> timerString;

  // --- pause, quit, respawn and rating -------------------------------------------------------
  GO BlackScreen;
  GO starPanel;
  GO thankyouPanel;
  int startcOUNT = 0;
  std::vector<GO> Respawn_Objects;
  std::vector<float> Dist = std::vector<float>(5, 0.f);
  int temp2 = 0;
  std::vector<GO> starImage;
  bool respawingOnce = false;

  // --- in-game rewards and bike selection ------------------------------------------------------
  TextRef PriceVideosText;
  TextRef TotalVodesWatched;
  TextRef SpeedStat, EngineStat, SteerStat;
  TextRef BikeNoText;
  TextRef PriceTxt;
  float ValueForVideoFillBar = 0;
  GO BikeSelectionPanel;
  GO lockObj;
  engine::ClipRef PickUpSound;
  std::vector<ImageRef> BikePngs;
  ImageRef VideosFillImg;
  ImageRef BikeImg;
  ImageRef SpeedStatImg, EngineStatImg, SteerStatImg;
  GO coinGet, coinGet2, coinGet3;
  int PlayerToSelect = 0;
  int a = 0;

  // --- ride start-up operations ---
  void Awake() override;
  void Start() override;
  void Play();
  void PlayStep();
  void ActiveCity();
  void CreatePlayer();
  void ActiveTraffic();
  void SelectCity(int no);
  void CitySelectPanelStatus(bool Status);
  void Offload();
  void Load_admob();
  void SoundSet();
  void FireBaseEvenetClick(std::string name);

  // --- dashboard and controls ---
  void Update() override;
  void Accelration(float amnt);
  void Brake(float amnt);
  void HandBrake(bool Active);
  void Nitro(bool nos);
  void Steering(float amnt);
  void reset_all_inputs();
  void ControlType(bool Tilt);
  void ChangeCamera();
  void Reset_player();
  void ShowMiniMap();
  void HideMiniMap();
  // The device's Back key (Escape, a gamepad's back button): the first panel that wants it.
  void BackKey();

  // --- owned by later subsystems; stand-ins until they land ---
  void Timer_Start();
  void RandomMission();
  void Pause_Resume();
  void Quit();
  void CloseBikeSelection();
  void DroppedIntoWater();

  // --- pause, quit, respawn and rating (pause_quit.cpp, respawn.cpp, rating.cpp) ---
  void Quit_Yes();
  void BackToMainMenu();
  void RestartGame();
  void BackToGarage();
  void CallBackHomeAd();
  void garageAd();
  void ReSpawn();
  void Fade_In_Out();  // starts the respawn fade
  void Stars(int star);
  void RatePanel();
  void CancelRate();
  void OffThanks();
  void OkThanks();
  void callForReview();
  void RateUs();

  // --- in-game rewards and bike selection (rewards.cpp, bike_selection.cpp) ---
  void WatchVideoAdForFreeCoin();
  void RewardForCoin();
  void GetReward();
  void OnTheCoin();  // starts the coin pictures and the count-up
  void CoinsAnim();
  void off();
  void OpenBikeSelection(int No);
  void SelectPlayer();
  void RewardForCar();
  void update_cash();
  void GetBoxSound();

  // Plays the click at the scene's usual volume.
  void ClickSound();
  // Traffic fills that have run (a fill replaced before it fires does not count).
  int trafficFillCount() const { return trafficFills_; }

  static void Describe(engine::TypeBuilder<GameManager>& b);

 private:
  engine::Routine PlayStepRoutine();
  engine::Routine FadeInOutRoutine();
  engine::Routine OnTheCoinRoutine();
  kit::MotorbikeController* Controller() const;  // on the current Player, looked up now
  kit::ChaseCamera* Chase() const;
  void UpdateFuelRefill();  // the refill animation while refilling
  int trafficFills_ = 0;
};

}  // namespace game
