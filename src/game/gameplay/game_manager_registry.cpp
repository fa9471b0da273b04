// GameManager's registry entry: every field by its name, in declaration order, and the operations
// buttons, delayed calls and the console reach.
#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/game_manager.h"
#include "game/scene/unfreeze_manager.h"
#include "kit/motorbike_controller.h"

namespace game {

LS_DEFINE_COMPONENT(GameManager)

void GameManager::Describe(engine::TypeBuilder<GameManager>& b) {
  using G = GameManager;
  // Instance can be null: RideAutopilot checks it on every frame and releases its controls when
  // there is none.
  b.instance(&G::Instance);
  // Instance is static, so the getter ignores the object it is handed and there is no member
  // pointer to register.
  b.property("Instance", [](const G&) { return G::Instance; });
  b.field("position_to_create_player", &G::position_to_create_player);
  b.field("TransformForTraffic", &G::TransformForTraffic);
  b.field("City", &G::City);
  b.field("Cash_text", &G::Cash_text);
  b.field("PlayerNo", &G::PlayerNo);
  // Whether this panel shows is itself the paused state: Pause_Resume tests it to choose between
  // pausing and resuming, and RandomMission puts off its offer while it is up.
  b.field("PausePanel", &G::PausePanel);
  b.field("GamePlay", &G::GamePlay);
  b.field("Quit_panel", &G::Quit_panel);
  b.field("LoadingPanel", &G::LoadingPanel);
  b.field("SoundOffObj", &G::SoundOffObj);
  b.field("CitySelectionPanel", &G::CitySelectionPanel);
  b.field("PropsMegaCity", &G::PropsMegaCity);
  b.field("PropsLowPolyCity", &G::PropsLowPolyCity);
  b.field("Player_Bikes", &G::Player_Bikes);
  b.field("Player", &G::Player);
  b.field("bikeScript", &G::bikeScript);
  b.field("source", &G::source);
  b.field("button_sound", &G::button_sound);
  b.field("mainCamera", &G::mainCamera);
  b.field("loadingTwo", &G::loadingTwo);
  b.field("cityNo", &G::cityNo);
  b.field("CityObj", &G::CityObj);
  b.field("cityPng", &G::cityPng);
  b.field("tachometerNeedle", &G::tachometerNeedle);
  b.field("barShiftGUI", &G::barShiftGUI);
  b.field("speedText", &G::speedText);
  b.field("GearText", &G::GearText);
  b.field("gearst", &G::gearst);
  b.field("thisAngle", &G::thisAngle);
  b.field("loading_advert_panel", &G::loading_advert_panel);
  b.field("LRBtn", &G::LRBtn);
  b.field("rateBtns", &G::rateBtns);
  b.field("MiniMap", &G::MiniMap);
  b.field("Fill_fuel_start", &G::Fill_fuel_start);
  b.field("Fuel_Panel", &G::Fuel_Panel);
  b.field("VideoIconFor2xFuel", &G::VideoIconFor2xFuel);
  b.field("FuelPanel1", &G::FuelPanel1);
  b.field("FuelPanel2", &G::FuelPanel2);
  b.field("fill_Image", &G::fill_Image);
  b.field("fill_img_on_panel", &G::fill_img_on_panel);
  b.field("extraFuelFillImg", &G::extraFuelFillImg);
  b.field("count", &G::count);
  b.field("WarningVideos", &G::WarningVideos);
  b.field("fuelImage", &G::fuelImage);
  b.field("ExtraFueling", &G::ExtraFueling);
  b.field("percentagetextBar", &G::percentagetextBar);
  b.field("percentageText", &G::percentageText);
  b.field("fuel", &G::fuel);
  b.field("Cash_text_win", &G::Cash_text_win);
  // The last mission drawn by PlayerClosestMissionNO, counted from 0.
  b.field("RandomNumber", &G::RandomNumber);
  // Counted from 0 and set when a mission is offered, not when it is accepted. The mNo key and the
  // analytics events carry it plus 1, so mission 0 is reported as 1.
  b.field("CurrentMissionNo", &G::CurrentMissionNo);
  b.field("mission_Assign_panel", &G::mission_Assign_panel);
  b.field("tapAcceptArrow", &G::tapAcceptArrow);
  // The instance GO made from a template. Continue destroys it and clears the reference.
  b.field("CurrentMission", &G::CurrentMission);
  b.field("cashBarObj", &G::cashBarObj);
  b.field("health_bar_enemy", &G::health_bar_enemy);
  b.field("miniMapCircleObj", &G::miniMapCircleObj);
  b.field("MC_Panel", &G::MC_Panel);
  b.field("MF_Panel", &G::MF_Panel);
  b.field("watchAdBtn", &G::watchAdBtn);
  b.field("Mission_des_text", &G::Mission_des_text);
  // True from GO until the first result. MissionComplete and MissionFailed return at once when it
  // is false, so a mission ends only once.
  b.field("mission_continue", &G::mission_continue);
  // Shares its index with mission_Prefabs, so the order of both lists must match. A mission beyond
  // the end of this one is offered with an empty description.
  b.field("Mission_description_string", &G::Mission_description_string);
  b.field("mission_Prefabs", &G::mission_Prefabs);
  // DestroyTraffic clears this, and Continue calls ActiveTraffic only while it is false.
  b.field("TrafficCheck", &G::TrafficCheck);
  b.field("timerText", &G::timerText);
  b.field("missionText", &G::missionText);
  // Text keys for the win panel. MissionComplete wraps its draw to the size of this list, so it
  // may have any length, and an empty list leaves timerText as it was.
  b.field("timerString", &G::timerString);
  b.field("BlackScreen", &G::BlackScreen);
  b.field("starPanel", &G::starPanel);
  b.field("thankyouPanel", &G::thankyouPanel);
  // The last rating passed to Stars, stored even when it is outside 1 to 5. OkThanks reads it a
  // second later to decide on callForReview.
  b.field("startcOUNT", &G::startcOUNT);
  b.field("Respawn_Objects", &G::Respawn_Objects);
  // ReSpawn grows this to match Respawn_Objects and never shrinks it. A missing or switched-off
  // point gets an infinite distance.
  b.field("Dist", &G::Dist);
  // ReSpawn's loop counter. After a search it equals the number of points, so it does not tell
  // which one was chosen.
  b.field("temp2", &G::temp2);
  b.field("starImage", &G::starImage);
  // Set by the first splash and cleared at the end of the fade, 1 + 1.5 = 2.5 seconds later.
  b.field("respawingOnce", &G::respawingOnce);
  b.field("PriceVideosText", &G::PriceVideosText);
  b.field("TotalVodesWatched", &G::TotalVodesWatched);
  b.field("SpeedStat", &G::SpeedStat);
  b.field("EngineStat", &G::EngineStat);
  b.field("SteerStat", &G::SteerStat);
  b.field("BikeNoText", &G::BikeNoText);
  b.field("PriceTxt", &G::PriceTxt);
  b.field("ValueForVideoFillBar", &G::ValueForVideoFillBar);
  b.field("BikeSelectionPanel", &G::BikeSelectionPanel);
  b.field("lockObj", &G::lockObj);
  b.field("PickUpSound", &G::PickUpSound);
  b.field("BikePngs", &G::BikePngs);
  b.field("VideosFillImg", &G::VideosFillImg);
  b.field("BikeImg", &G::BikeImg);
  b.field("SpeedStatImg", &G::SpeedStatImg);
  b.field("EngineStatImg", &G::EngineStatImg);
  b.field("SteerStatImg", &G::SteerStatImg);
  b.field("coinGet", &G::coinGet);
  b.field("coinGet2", &G::coinGet2);
  b.field("coinGet3", &G::coinGet3);
  b.field("PlayerToSelect", &G::PlayerToSelect);
  // Counts the steps of CoinsAnim and restarts at 0 for each payout. The end of the count is
  // decided by coinCount_, not by this.
  b.field("a", &G::a);
  b.op("Play", &G::Play);
  b.op("PlayStep", &G::PlayStep);
  b.op("ActiveCity", &G::ActiveCity);
  b.op("CreatePlayer", &G::CreatePlayer);
  b.op("ActiveTraffic", &G::ActiveTraffic);
  b.op("SelectCity", &G::SelectCity);
  b.op("CitySelectPanelStatus", &G::CitySelectPanelStatus);
  b.op("Offload", &G::Offload);
  b.op("Load_admob", &G::Load_admob);
  b.op("SoundSet", &G::SoundSet);
  b.op("FireBaseEvenetClick", &G::FireBaseEvenetClick);
  b.op("Accelration", &G::Accelration);
  b.op("Brake", &G::Brake);
  b.op("HandBrake", &G::HandBrake);
  b.op("Nitro", &G::Nitro);
  b.op("Steering", &G::Steering);
  b.op("reset_all_inputs", &G::reset_all_inputs);
  b.op("ControlType", &G::ControlType);
  b.op("ChangeCamera", &G::ChangeCamera);
  b.op("Reset_player", &G::Reset_player);
  b.op("ShowMiniMap", &G::ShowMiniMap);
  b.op("HideMiniMap", &G::HideMiniMap);
  // CallTime repeats this operation by its string, so a rename has to change both places.
  b.op("Timer_Start", &G::Timer_Start);
  b.op("RandomMission", &G::RandomMission);
  // One operation both pauses and resumes, so a second call undoes the first.
  b.op("Pause_Resume", &G::Pause_Resume);
  b.op("Quit", &G::Quit);
  b.op("CloseBikeSelection", &G::CloseBikeSelection);
  b.op("DroppedIntoWater", &G::DroppedIntoWater);
}

}  // namespace game
