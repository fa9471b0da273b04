// Every analytics event the game sends, with its parameters in order. The
// scene controllers call these from their own reporters (FireBaseEvenetClick,
// the fuel tick, mission results); the ad manager's wrappers send them, the
// start scene its own copy of the wrapper.
#pragma once

#include <string>

namespace game::AnalyticsEvents {

inline constexpr const char* kGameplayScreen = "Gameplay";
inline constexpr const char* kMainMenuScreen = "MainMenu";

// "ButtonClicked": "ScreenName" = screen ("Gameplay" or "MainMenu"), "ButtonClicked" = button.
void ButtonClicked(const std::string& screen, const std::string& button);
// "ButtonPressedVaziZodoru": "ScreenName" = "StartScene", "ButtonClicked" = button.
void StartSceneButtonClicked(const std::string& button);
// "OutOfFuel": "Mode" = "FuelEnd", then "Mode" = "You're out of fuel".
void OutOfFuel();
// "MissionComplete": "Mode" = "MissionCompleted", "LevelNo" = mission number + 1.
void MissionComplete(int currentMissionNo);
// "MissionFailed": "Mode" = "TimeEnd" (whatever lost it), "LevelNo" = mission number + 1.
void MissionFailed(int currentMissionNo);

}  // namespace game::AnalyticsEvents
