// Missions are self-contained templates: the controller only offers them on timers, clears the
// streets and pauses fuel while one runs, and pays or reports when its level objects call back.
// Keeping the result handling here means every kind of mission ends the same way.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/gameplay/game_manager.h"
#include "game/progress/coins.h"
#include "game/progress/keys.h"
#include "game/services/services.h"
#include "game/texts/localized_text.h"
#include "kit/text_animation.h"

namespace game {

using namespace engine;

namespace {
// An offer left unanswered closes after 8 seconds and the next comes 15 seconds later, so offers
// are 23 seconds apart.
constexpr float kOfferSeconds = 8;
constexpr float kRetrySeconds = 15;
constexpr int kMissionReward = 100;
// Missions 0-4 until this many have been completed, then all twelve.
constexpr int kFirstMissions = 5;
constexpr int kAllMissions = 12;
}  // namespace

// An offer must not open over the pause, quit or fuel panel, so it is put off by another 15
// seconds for as long as one of them shows.
void GameManager::RandomMission() {
  if (Showing(PausePanel) || Showing(Quit_panel) || Showing(Fuel_Panel)) {
    Again();
    return;
  }
  Mission_Assign_Fn(PlayerClosestMissionNO());
  Invoke("CloseMAssignPanel", kOfferSeconds);
}

// The upper bound is exclusive. With 4 missions completed the draw is 0 to 4, and with 5 it is 0
// to 11. The same mission may come up twice in a row.
int GameManager::PlayerClosestMissionNO() {
  int played = Prefs::GetInt(Keys::MissionPlayed, Keys::MissionPlayedDefault);
  RandomNumber = Random::Range(0, played < kFirstMissions ? kFirstMissions : kAllMissions);
  return RandomNumber;
}

void GameManager::Again() { Invoke("RandomMission", kRetrySeconds); }

// Fills and opens the offer panel for mission i, counted from 0, while the label shows i + 1.
// Nothing starts here: GO later reads the number from CurrentMissionNo.
void GameManager::Mission_Assign_Fn(int i) {
  Log::Info(std::to_string(i) + " Mission no..............");
  ClickSound();
  HideMiniMap();
  Show(mission_Assign_panel, true);
  Show(tapAcceptArrow, true);
  Localize(missionText, "mission.number", {std::to_string(i + 1)});
  if (kit::TextAnimation* t = Mission_des_text.get()) {
    bool known = i >= 0 && i < static_cast<int>(Mission_description_string.size());
    // The description is typed out; a language changed meanwhile shows the whole new text. The
    // label's LocalizedText (an empty key) then takes the key and hands texts to the animation.
    if (LocalizedText* l = Localize(t->GetComponent<Text>(), {})) {
      // The sink holds a Ref and checks it on each call, because a text may arrive after the
      // animation has gone.
      l->sink = [anim = Ref<kit::TextAnimation>(t)](const std::string& text) {
        if (kit::TextAnimation* a = anim.get()) {
          // Asked before SetText, so the answer concerns the typing that was under way when the
          // new text came.
          const bool typing = a->playing();
          a->SetText(text);
          if (!typing)
            if (auto* label = a->GetComponent<Text>()) label->text = text;
        }
      };
      // Set comes after the sink is in place, so this first text already goes through it.
      l->Set(known ? Mission_description_string[static_cast<size_t>(i)] : std::string());
    }
    t->Play();
  }
  CurrentMissionNo = i;
}

// The timeout of an offer: nobody pressed anything, so the next one is scheduled.
void GameManager::CloseMAssignPanel() {
  Show(mission_Assign_panel, false);
  Invoke("RandomMission", kRetrySeconds);
  Show(tapAcceptArrow, false);
}

// Cancelling the timeout matters: left pending, it would run CloseMAssignPanel later and schedule
// a second RandomMission beside this one.
void GameManager::Abort() {
  ClickSound();
  Show(mission_Assign_panel, false);
  Invoke("RandomMission", kRetrySeconds);
  CancelInvoke("CloseMAssignPanel");
}

// Accepts the offer on show, so Mission_Assign_Fn must have set CurrentMissionNo before this runs.
void GameManager::GO() {
  ClickSound();
  Engine& e = gameObject()->engine();
  if (CurrentMissionNo >= 0 && CurrentMissionNo < static_cast<int>(mission_Prefabs.size()) &&
      mission_Prefabs[static_cast<size_t>(CurrentMissionNo)])
    CurrentMission = e.Instantiate(mission_Prefabs[static_cast<size_t>(CurrentMissionNo)]);
  else
    Log::Error("GameManager has no template for mission " + std::to_string(CurrentMissionNo));
  // Stored counted from 1, which leaves 0 free for Continue to write once the mission is over.
  Prefs::SetInt(Keys::mNo, CurrentMissionNo + 1);
  Prefs::Save();
  Log::Info(std::to_string(Prefs::GetInt(Keys::mNo, Keys::mNoDefault)) + "value isssssssssssssssss");
  StopFuel();
  if (Showing(mission_Assign_panel)) Show(mission_Assign_panel, false);
  mission_continue = true;
  startDistBool = false;  // a chase of this mission measures the distance only once it has begun
  // Without this the offer's timeout would fire during the mission and schedule another offer.
  CancelInvoke("CloseMAssignPanel");
  Show(watchAdBtn, false);
  Show(miniMapCircleObj, true);
  Show(tapAcceptArrow, false);
  Show(cashBarObj, false);
  DestroyTraffic();
  ShowMiniMap();
}

void GameManager::DestroyTraffic() {
  ServicesOf(gameObject()->engine()).traffic.DespawnAll();
  TrafficCheck = false;
}

// Level objects may report more than once. The flag is cleared before anything is paid, so a
// repeated call returns at the first line.
void GameManager::MissionComplete() {
  if (!mission_continue) return;
  mission_continue = false;
  AddCoins(kMissionReward);
  update_cash();
  // Read after AddCoins, so the total on the win panel includes the reward.
  if (Cash_text_win) Cash_text_win->text = std::to_string(CoinBalance());
  if (timerText && !timerString.empty()) {
    int k = Random::Range(0, 10);
    // The remainder keeps the index inside the list: with 4 texts a draw of 7 picks entry 3.
    Localize(timerText, timerString[static_cast<size_t>(k) % timerString.size()]);
  }
  Show(MC_Panel, true);
  Show(GamePlay, false);
  HideMiniMap();
  Engine& e = gameObject()->engine();
  ServicesOf(e).ads.ShowInterstitial();
  // Only completed missions count here. The fifth one opens the draw to all twelve.
  Prefs::SetInt(Keys::MissionPlayed, Prefs::GetInt(Keys::MissionPlayed, Keys::MissionPlayedDefault) + 1);
  ServicesOf(e).analytics.Event(
      "MissionComplete", {{"Mode", "MissionCompleted"}, {"LevelNo", std::to_string(CurrentMissionNo + 1)}});
}

// Pays nothing and leaves MissionPlayed alone, so a failure brings the full set of missions no
// closer.
void GameManager::MissionFailed() {
  if (!mission_continue) return;
  mission_continue = false;
  Show(MF_Panel, true);
  Show(GamePlay, false);
  HideMiniMap();
  Engine& e = gameObject()->engine();
  ServicesOf(e).ads.ShowInterstitial();
  ServicesOf(e).analytics.Event("MissionFailed",
                                {{"Mode", "TimeEnd"}, {"LevelNo", std::to_string(CurrentMissionNo + 1)}});
}

// Leaves either result panel and returns to free riding. The next offer comes 15 seconds later
// through Again.
void GameManager::Continue() {
  if (source && button_sound) source->PlayOneShot(button_sound, 0.8f);
  // GO cleared the streets and TrafficCheck with them, so traffic is brought back here.
  if (!TrafficCheck) ActiveTraffic();
  Show(GamePlay, true);
  Show(FuelPanel1, true);
  if (Showing(MC_Panel))
    Show(MC_Panel, false);
  else if (Showing(MF_Panel))
    Show(MF_Panel, false);
  Show(watchAdBtn, true);
  Show(health_bar_enemy, false);
  if (Player)
    if (auto* rb = Player->GetComponent<Rigidbody>()) rb->SetDrag(0);
  Invoke("CallTime", 1.5f);
  Prefs::SetInt(Keys::mNo, 0);
  Again();
  Show(cashBarObj, true);
  if (CurrentMission) {
    gameObject()->engine().Destroy(CurrentMission.get());
    CurrentMission = nullptr;
  }
}

void GameManager::WinFailAd() { Continue(); }

// Continue calls this after 1.5 seconds and the first tick waits 1 more, so Timer_Start first runs
// 2.5 seconds after Continue.
void GameManager::CallTime() { InvokeRepeating("Timer_Start", 1, 1); }

}  // namespace game
