// MainMenu's registry entry: every field by its name, in declaration order, and the operations
// buttons, delayed calls, the ad manager and the console reach.
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/main_menu.h"

namespace game {

// The names below are a contract. Invoke, InvokeRepeating and CancelInvoke take a method's name as
// a string, so renaming an entry here without changing those strings breaks the delayed call, and
// the compiler can't notice.
LS_DEFINE_COMPONENT(MainMenu)

void MainMenu::Describe(engine::TypeBuilder<MainMenu>& b) {
  using M = MainMenu;
  b.instance(&M::Instance);
  // Instance is static, so its address is a plain pointer and not a pointer to member; a getter
  // that ignores its object returns it instead.
  b.property("Instance", [](const M&) { return M::Instance; });
  b.field("DummyCars", &M::DummyCars);
  b.field("BuyBtns", &M::BuyBtns);
  b.field("MainMenuPanel", &M::MainMenuPanel);
  b.field("GaragePanel", &M::GaragePanel);
  b.field("QuitPanel", &M::QuitPanel);
  // Differs by one letter from LoadingPanel below. This one is the splash that offppanel hides;
  // the other covers the ride's load, and Update ignores the Back key while it is active.
  b.field("LoadingPanelS", &M::LoadingPanelS);
  b.field("LoadingPanel", &M::LoadingPanel);
  b.field("loading_advert_panel", &M::loading_advert_panel);
  b.field("modeSelection", &M::modeSelection);
  b.field("citySelectPanel", &M::citySelectPanel);
  b.field("SelectCarBtn", &M::SelectCarBtn);
  b.field("playBtn", &M::playBtn);
  b.field("UnlockBar", &M::UnlockBar);
  b.field("VideoADBar", &M::VideoADBar);
  b.field("Vexil", &M::Vexil);
  b.field("SoundOnIcon", &M::SoundOnIcon);
  b.field("SoundOFFIcon", &M::SoundOFFIcon);
  b.field("WarningVideo", &M::WarningVideo);
  b.field("WarningVideos", &M::WarningVideos);
  b.field("WaringGameplay", &M::WaringGameplay);
  b.field("comeBackClaim", &M::comeBackClaim);
  b.field("totalPanelofcoin", &M::totalPanelofcoin);
  b.field("extraCoin", &M::extraCoin);
  // OnTheCoin3Routine reveals the first three entries 0.1 seconds apart and off hides the same
  // three. A shorter list is fine, since both check its size.
  b.field("newCoinsImage", &M::newCoinsImage);
  b.field("gText", &M::gText);
  b.field("coinImage", &M::coinImage);
  b.field("CoinText", &M::CoinText);
  b.field("CarNoText", &M::CarNoText);
  b.field("GarageDesText", &M::GarageDesText);
  b.field("PriceVideosText", &M::PriceVideosText);
  b.field("TotalVodesWatched", &M::TotalVodesWatched);
  b.field("GarageDesTexts", &M::GarageDesTexts);
  b.field("flyingText", &M::flyingText);
  b.field("LoadingFillImage", &M::LoadingFillImage);
  b.field("SpeedStatImg", &M::SpeedStatImg);
  b.field("EngineStatImg", &M::EngineStatImg);
  b.field("SteerStatImg", &M::SteerStatImg);
  b.field("VideosFillImg", &M::VideosFillImg);
  b.field("Click1", &M::Click1);
  b.field("Click2", &M::Click2);
  b.field("ClickConfirm", &M::ClickConfirm);
  b.field("ClickNaa", &M::ClickNaa);
  b.field("Source", &M::Source);
  // The running load of the ride as its progress (0 when none).
  b.property("async", [](const M& m) { return m.async ? m.async->progress : 0.f; });
  b.field("CurrentCarNo", &M::CurrentCarNo);
  // The bike being browsed, which SelectCarFn stores for the ride. Start sets it and CurrentCarNo
  // to the same stored number.
  b.field("TempNo", &M::TempNo);
  b.field("noForVideo", &M::noForVideo);
  b.field("ValueForVideoFillBar", &M::ValueForVideoFillBar);
  // Counts the runs of CoinsAnim3; OnTheCoin3Routine sets it to 0 before each count-up.
  b.field("a", &M::a);
  b.op("Play", &M::Play);
  b.op("SelectCarFn", &M::SelectCarFn);
  b.op("OpenCityPanel", &M::OpenCityPanel);
  // SelectCity and LevelMode are the registered ways into StartRide, which is private and has no
  // entry of its own.
  b.op("SelectCity", &M::SelectCity);
  b.op("LevelMode", &M::LevelMode);
  b.op("BackFunc", &M::BackFunc);
  b.op("NextScene", &M::NextScene);
  b.op("MainMenuToGarage", &M::MainMenuToGarage);
  b.op("MainMenuToGarages", &M::MainMenuToGarages);
  b.op("GarageToMainMenu", &M::GarageToMainMenu);
  b.op("Next", &M::Next);
  b.op("Previous", &M::Previous);
  b.op("ShowCarsInGarage", &M::ShowCarsInGarage);
  b.op("CarIsLocked", &M::CarIsLocked);
  b.op("Buy", &M::Buy);
  b.op("OffThis", &M::OffThis);
  b.op("WatchVideoAdForFreeCar", &M::WatchVideoAdForFreeCar);
  b.op("RewardForCar", &M::RewardForCar);
  // Scheduled by RewardForCar two seconds after the video has been counted, so it only redraws the
  // garage.
  b.op("Givereward", &M::Givereward);
  b.op("WatchVideoAdForFreeCoin", &M::WatchVideoAdForFreeCoin);
  b.op("RewardForCOIN", &M::RewardForCOIN);
  b.op("givecoinreward", &M::givecoinreward);
  b.op("OnTheCoin3", &M::OnTheCoin3);
  // Repeats every 0.03 seconds until the count-up is done, then cancels itself by this same name.
  b.op("CoinsAnim3", &M::CoinsAnim3);
  b.op("off", &M::off);
  b.op("Quit", &M::Quit);
  b.op("Quit_Yes", &M::Quit_Yes);
  b.op("SetSound", &M::SetSound);
  b.op("SoundStatus", &M::SoundStatus);
  b.op("RateUs", &M::RateUs);
  b.op("MoreGames", &M::MoreGames);
  b.op("FireBaseEvenetClick", &M::FireBaseEvenetClick);
  b.op("WarningOff", &M::WarningOff);
  b.op("WaringVideoOff", &M::WaringVideoOff);
  // Start schedules this by name to end the splash.
  b.op("offppanel", &M::offppanel);
  b.op("DailyRewardBtn", &M::DailyRewardBtn);
  b.op("Doublereward", &M::Doublereward);
  b.op("RewardCoinsAfterclaim", &M::RewardCoinsAfterclaim);
}

}  // namespace game
