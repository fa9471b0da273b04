// Bringing a ride up. Nothing but the store survives the menu's scene change, so the ride is
// rebuilt from the stored choices every time; the steps are spread over the first seconds behind
// the loading cover so no frame has to build the city, the bike and the traffic at once. The
// in-game city switch lives here because it reruns the same steps.
#include <algorithm>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/host/free_heap.h"
#include "engine/host/host.h"
#include "engine/nav/navigation.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/common/ride_loading.h"
#include "game/common/show.h"
#include "game/gameplay/game_manager.h"
#include "game/options/option_values.h"
#include "game/progress/coins.h"
#include "game/progress/keys.h"
#include "game/progress/reward_flags.h"
#include "game/progress/sound_setting.h"
#include "game/scene/unfreeze_manager.h"
#include "game/scene/wheels_knock_props.h"
#include "game/services/services.h"
#include "kit/chase_camera.h"
#include "kit/minimap.h"
#include "kit/motorbike_controller.h"

namespace game {

using namespace engine;

namespace {
// A map without room for the whole fill must not hold the frame forever.
constexpr int kSpawnRequestsPerVehicle = 8;
constexpr float kPlayDelay = 1;      // from the first frame to the build routine
constexpr float kSettleSeconds = 2;  // the build routine's wait behind the loading cover
// The loading bar's marks after the scene's build (ride_loading.h has the menu's part).
constexpr float kWaitingShare = 0.1f;     // the wait for the build routine
constexpr float kCityUp = 0.7f;           // the city and the bike stand
constexpr float kNavigationShare = 0.1f;  // the city's navigation is ready
float Part(double seconds, float of) { return std::clamp(float(seconds) / of, 0.f, 1.f); }
}  // namespace

void GameManager::Awake() {
  Instance = this;
  if (Host* h = Host::Current()) h->SetKeepScreenAwake(true);
  Time::SetTimeScale(1);
}

void GameManager::Start() {
  Prefs::SetInt(Keys::MainMenu, 0);
  Prefs::SetInt(Keys::mNo, 0);
  Show(PausePanel, false);
  Show(LoadingPanel, true);
  Show(GamePlay, false);
  count = 120;
  Show(Quit_panel, false);
  ApplySoundSetting();
  StoreOpeningBalance();
  if (Cash_text) Cash_text->text = std::to_string(CoinBalance());
  source = mainCamera ? mainCamera->GetComponent<AudioSource>() : nullptr;
  StoreRewardFlags({.car = false, .fuel = false});
  loadStart_ = Time::time();
  Invoke("Play", kPlayDelay);
  Load_admob();
  ServicesOf(gameObject()->engine()).crossPromo.ResetMainBanners();
}

void GameManager::Play() {
  ClickSound();
  PlayStep();
}

void GameManager::PlayStep() { StartCoroutine(PlayStepRoutine()); }

Routine GameManager::PlayStepRoutine() {
  Show(LoadingPanel, true);
  ActiveCity();
  co_await WaitForSeconds{kSettleSeconds};
  // What the load built and threw away (texts, plans, scratch) is not needed again.
  ReleaseFreeHeap();
  Show(LoadingPanel, false);
  Show(GamePlay, true);
  InvokeRepeating("Timer_Start", 1, 1);
  if (Prefs::GetInt(Keys::LevelMode, Keys::LevelModeDefault) == 1) {
    Invoke("RandomMission", 12);
    Show(cityPng, false);
  }
}

float GameManager::RideLoadProgress() const {
  const double now = Time::time();
  if (loadStart_ < 0) return ride_loading::kSceneBuilt;
  if (cityUpAt_ < 0) return ride_loading::kSceneBuilt + kWaitingShare * Part(now - loadStart_, kPlayDelay);
  const bool navigation = !Navigation::Get(gameObject()->engine()).bakePending();
  const float up = kCityUp + (navigation ? kNavigationShare : 0.f);
  return up + (1 - up) * Part(now - cityUpAt_, kSettleSeconds);
}

void GameManager::ActiveCity() {
  Engine& e = gameObject()->engine();
  ServicesOf(e).traffic.DespawnAll();
  if (CityObj) {
    e.Destroy(CityObj.get());
    CityObj = nullptr;
  }
  if (cityNo >= 0 && cityNo < static_cast<int>(City.size()))
    Show(City[static_cast<size_t>(cityNo)].object, false);

  cityNo = Prefs::GetInt(Keys::CityNo, Keys::CityNoDefault);
  if (cityNo < 0 || cityNo >= static_cast<int>(City.size()) || City[static_cast<size_t>(cityNo)].empty()) {
    Log::Warning("Stored city number " + std::to_string(cityNo) +
                 " is not a city of this scene: riding city 0");
    cityNo = 0;
  }
  if (City.empty()) {
    Log::Error("GameManager has no cities");
  } else if (cityNo != 0) {
    Show(City[static_cast<size_t>(cityNo)].object, true);
  } else if (City[0].tpl) {
    GameObject* city = e.Instantiate(City[0].tpl);
    CityObj = city;
    if (city) {
      city->SetActive(true);
      GameObject* first = city->child(0);
      PropsLowPolyCity = first ? first->GetComponent<UnfreezeManager>() : nullptr;
    }
  } else {
    Show(City[0].object, true);  // a scene that keeps city 0 as an object of its own
  }
  Log::Info("cityNo  " + std::to_string(cityNo));
  cityUpAt_ = Time::time();  // the loading bar's last stretch starts here, on both covers

  switch (cityNo) {
    case 1:
      Log::Info("cityNo  " + std::to_string(cityNo) + "  In mega city");
      ServicesOf(e).traffic.SetActiveMap(0);
      if (PropsMegaCity) PropsMegaCity->ShowAllPhysicalObjects();
      break;
    case 3:
      ServicesOf(e).traffic.SetActiveMap(3);
      break;
    case 2:
      ServicesOf(e).traffic.SetActiveMap(2);
      break;
    case 0:
      ServicesOf(e).traffic.SetActiveMap(1);
      if (PropsLowPolyCity) PropsLowPolyCity->ShowAllPhysicalObjects();
      break;
    default:
      break;
  }
  Invoke("Offload", 2);
  CreatePlayer();
  CancelInvoke("ActiveTraffic");
  Invoke("ActiveTraffic", 3);
}

void GameManager::CreatePlayer() {
  Engine& e = gameObject()->engine();
  kit::ChaseCamera* chase = Chase();
  if (Player) {
    if (TransformForTraffic) TransformForTraffic->SetParent(nullptr);  // the anchor outlives the bike
    e.Destroy(Player.get());
    if (chase) chase->SetEnabled(false);
  }
  PlayerNo = Prefs::GetInt(Keys::PlayerNo, Keys::PlayerNoDefault);
  if (PlayerNo < 0 || PlayerNo >= static_cast<int>(Player_Bikes.size()) ||
      !Player_Bikes[static_cast<size_t>(PlayerNo)]) {
    Log::Warning("Stored bike number " + std::to_string(PlayerNo) +
                 " is not a bike of this scene: riding bike 0");
    PlayerNo = 0;
  }
  Vec3 at(0);
  if (cityNo >= 0 && cityNo < static_cast<int>(position_to_create_player.size()) &&
      position_to_create_player[static_cast<size_t>(cityNo)])
    at = position_to_create_player[static_cast<size_t>(cityNo)]->position();
  Player = Player_Bikes.empty()
               ? nullptr
               : e.Instantiate(Player_Bikes[static_cast<size_t>(PlayerNo)], at, Quat(1, 0, 0, 0));
  if (!Player) {
    bikeScript = nullptr;
    Log::Error("GameManager could not create bike " + std::to_string(PlayerNo));
    return;
  }
  if (chase) {
    chase->SetEnabled(true);
    chase->SetTarget(Player.get());
  }
  Player->AddComponent<WheelsKnockProps>();  // the kit's bike knows nothing of props
  bikeScript = Player->GetComponent<kit::MotorbikeController>();
  if (bikeScript)
    bikeScript->onDroppedIntoWater = [self = Ref<GameManager>(this)] {
      if (self) self->DroppedIntoWater();
    };
  if (GameObject* m = MiniMap.get())
    if (auto* map = m->GetComponent<kit::MiniMap>()) {
      map->SetTarget(Player.get());
      if (!map->dotSource)  // the traffic shows as dots
        map->dotSource = [&e](std::vector<Vec3>& out) { ServicesOf(e).traffic.Positions(out); };
    }
  if (TransformForTraffic) {
    TransformForTraffic->SetParent(Player.get(), false);
    TransformForTraffic->SetLocalPosition(Vec3(0));
  }
  ServicesOf(e).traffic.AddMonitored(TransformForTraffic);
}

void GameManager::ActiveTraffic() {
  TrafficService& traffic = ServicesOf(gameObject()->engine()).traffic;
  ++trafficFills_;
  traffic.AddMonitored(TransformForTraffic);
  const int target = options::Current().traffic;  // 15 unless the player asked for more
  int requests = 0;
  while (traffic.Count() < target && requests < target * kSpawnRequestsPerVehicle) {
    traffic.SpawnRandom();
    ++requests;
  }
  if (traffic.Count() < target)
    Log::Info("Traffic fill stopped at " + std::to_string(traffic.Count()) + " vehicles: no more room");
}

void GameManager::CitySelectPanelStatus(bool Status) {
  ClickSound();
  Show(CitySelectionPanel, Status);
  if (Status) {
    Time::SetTimeScale(0);
    AudioListener::SetVolume(0);
    ServicesOf(gameObject()->engine()).ads.ShowInterstitial();
    if (mission_continue) HideMiniMap();
  } else {
    Time::SetTimeScale(1);
    AudioListener::SetVolume(SoundSettingVolume());
    if (mission_continue) ShowMiniMap();
  }
}

void GameManager::SelectCity(int no) {
  ClickSound();
  Prefs::SetInt(Keys::CityNo, no);
  ActiveCity();
  CitySelectPanelStatus(false);
  Show(loadingTwo, true);
}

void GameManager::Offload() { Show(loadingTwo, false); }

void GameManager::Load_admob() { ServicesOf(gameObject()->engine()).ads.RequestInterstitial(false); }

void GameManager::SoundSet() {
  // The same stored switch as the menu's, so the choice holds across pauses and scenes.
  const bool on = SoundSettingVolume() == 0.f;
  Prefs::SetInt(Keys::Sound, on ? 1 : 0);
  ApplySoundSetting();
  ClickSound();
}

void GameManager::ApplySoundSetting() {
  AudioListener::SetVolume(SoundSettingVolume());
  Show(SoundOffObj, SoundSettingVolume() == 0.f);
}

void GameManager::FireBaseEvenetClick(std::string name) {
  ServicesOf(gameObject()->engine())
      .analytics.Event("ButtonClicked", {{"ScreenName", "Gameplay"}, {"ButtonClicked", name}});
}

void GameManager::ClickSound() {
  if (source && button_sound) source->PlayOneShot(button_sound, 0.7f);
}

kit::ChaseCamera* GameManager::Chase() const {
  return mainCamera ? mainCamera->GetComponent<kit::ChaseCamera>() : nullptr;
}

}  // namespace game
