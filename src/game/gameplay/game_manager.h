// GameManager: the controller of the gameplay scene. One class, its work split over files by
// responsibility:
//   ride_startup.cpp   creation, the first frame, building a ride, cities, the bike, traffic,
//                      the city chooser, the sound toggle, click analytics
//   dashboard.cpp      the per-frame riding display, the Back key, the riding controls
//   fuel.cpp           the fuel tick, the out-of-fuel panel and its refill, the fuel video
//   mission_flow.cpp   the mission offer cycle, a mission's start, result and continue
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
#include "game/progress/coins.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine
namespace kit {
class MotorbikeController;
class ChaseCamera;
class TextAnimation;
class WaypointCircuit;
}  // namespace kit

namespace game {

class UnfreezeManager;

class GameManager : public engine::Component {
  LS_COMPONENT(GameManager)
 public:
  using ObjRef = engine::Ref<engine::GameObject>;  // a scene object
  using TextRef = engine::Ref<engine::Text>;
  using ImageRef = engine::Ref<engine::Image>;

  // --- ride start-up ---------------------------------------------------------------
  static inline engine::Ref<GameManager> Instance;
  std::vector<ObjRef> position_to_create_player;
  ObjRef TransformForTraffic;
  std::vector<CityEntry> City;
  TextRef Cash_text;
  int PlayerNo = 0;
  ObjRef PausePanel, GamePlay, Quit_panel;
  ObjRef LoadingPanel;
  ObjRef SoundOffObj;
  ObjRef CitySelectionPanel;
  engine::Ref<UnfreezeManager> PropsMegaCity, PropsLowPolyCity;
  std::vector<engine::Template> Player_Bikes;
  ObjRef Player;
  engine::Ref<kit::MotorbikeController> bikeScript;
  engine::Ref<engine::AudioSource> source;
  engine::ClipRef button_sound;
  ObjRef mainCamera;
  ObjRef loadingTwo;
  int cityNo = 0;
  ObjRef CityObj;
  ObjRef cityPng;

  // --- riding dashboard ------------------------------------------------------------------
  ImageRef tachometerNeedle;
  ImageRef barShiftGUI;
  TextRef speedText;
  TextRef GearText;
  int gearst = 0;
  float thisAngle = -150;
  ObjRef loading_advert_panel;
  ObjRef LRBtn;
  std::vector<ObjRef> rateBtns;
  ObjRef MiniMap;

  // --- fuel ----------------------------------------------------------------------------
  bool Fill_fuel_start = false;
  ObjRef Fuel_Panel;
  ObjRef VideoIconFor2xFuel;
  ObjRef FuelPanel1, FuelPanel2;
  ImageRef fill_Image;
  ImageRef fill_img_on_panel;
  ImageRef extraFuelFillImg;
  int count = 120;
  ObjRef WarningVideos;
  ObjRef fuelImage;
  bool ExtraFueling = false;
  TextRef percentagetextBar;
  TextRef percentageText;
  bool fuel = false;

  // --- missions --------------------------------------------------------------------------
  TextRef Cash_text_win;
  int RandomNumber = 0;
  int CurrentMissionNo = 0;
  ObjRef mission_Assign_panel;
  ObjRef tapAcceptArrow;
  ObjRef CurrentMission;
  ObjRef cashBarObj;
  ObjRef health_bar_enemy;
  ObjRef miniMapCircleObj;
  ObjRef MC_Panel, MF_Panel;
  ObjRef watchAdBtn;
  engine::Ref<kit::TextAnimation> Mission_des_text;
  bool mission_continue = false;
  std::vector<std::string> Mission_description_string;
  std::vector<engine::Template> mission_Prefabs;
  bool TrafficCheck = false;
  TextRef timerText;
  TextRef missionText;
  std::vector<std::string> timerString;
  // shared with the mission objects: clock, checkpoint counter, chase target read-outs and routes
  ObjRef Timer_text_obj;
  ObjRef CP_counter;
  ObjRef dist_bar_enemy;
  TextRef distText;
  ImageRef enemyHealthImage;
  bool enemyCarHealth = false;
  bool winnings = false;
  bool winning = false;
  bool startDistBool = false;
  std::vector<engine::Ref<kit::WaypointCircuit>> waypointCircuits;

  // --- pause, quit, respawn and rating -------------------------------------------------------
  ObjRef BlackScreen;
  ObjRef starPanel;
  ObjRef thankyouPanel;
  int startcOUNT = 0;
  std::vector<ObjRef> Respawn_Objects;
  std::vector<float> Dist = std::vector<float>(5, 0.f);
  int temp2 = 0;
  std::vector<ObjRef> starImage;
  bool respawingOnce = false;

  // --- in-game rewards and bike selection ------------------------------------------------------
  TextRef PriceVideosText;
  TextRef TotalVodesWatched;
  TextRef SpeedStat, EngineStat, SteerStat;
  TextRef BikeNoText;
  TextRef PriceTxt;
  float ValueForVideoFillBar = 0;
  ObjRef BikeSelectionPanel;
  ObjRef lockObj;
  engine::ClipRef PickUpSound;
  std::vector<ImageRef> BikePngs;
  ImageRef VideosFillImg;
  ImageRef BikeImg;
  ImageRef SpeedStatImg, EngineStatImg, SteerStatImg;
  ObjRef coinGet, coinGet2, coinGet3;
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

  // --- fuel ---
  void Timer_Start();
  void StopFuel();
  void fillfuel();
  void OnClickFuelFill();
  void FuelAD();
  void WatchVideoAdForFreeFuel();
  void RewardedFuel();
  void WaringVideoOff();

  // --- mission flow ---
  void RandomMission();
  int PlayerClosestMissionNO();
  void Again();
  void Mission_Assign_Fn(int i);
  void CloseMAssignPanel();
  void GO();
  void Abort();
  void DestroyTraffic();
  void MissionComplete();
  void MissionFailed();
  void Continue();
  void WinFailAd();
  void CallTime();

  // --- pause, quit, respawn and rating (pause_quit.cpp, respawn.cpp, rating.cpp) ---
  void Pause_Resume();
  void Quit();
  void DroppedIntoWater();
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
  void CloseBikeSelection();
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
  // How far the ride has come up behind its loading cover, 0..1, for the loading bar.
  float RideLoadProgress() const;
  // Traffic fills that have run (a fill replaced before it fires does not count).
  int trafficFillCount() const { return trafficFills_; }

  static void Describe(engine::TypeBuilder<GameManager>& b);

 private:
  engine::Routine PlayStepRoutine();
  // The listener volume and the sound-off icon from the stored sound switch.
  void ApplySoundSetting();
  engine::Routine FadeInOutRoutine();
  engine::Routine OnTheCoinRoutine();
  kit::MotorbikeController* Controller() const;  // on the current Player, looked up now
  kit::ChaseCamera* Chase() const;
  void UpdateFuelRefill();  // the refill animation while refilling
  int trafficFills_ = 0;
  double loadStart_ = -1, cityUpAt_ = -1;  // game times of the first frame and of the city's build
  CoinCountUp coinCount_;                  // the coin label's count-up towards coins already banked
};

}  // namespace game
