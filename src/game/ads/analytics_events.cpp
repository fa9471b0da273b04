/*
 * Turns game happenings into named analytics events with text parameters. Two hands an event to
 * the ad manager when there is one and otherwise logs it with the analytics SDK itself; the start
 * scene's button event skips that choice.
 */
#include "game/ads/analytics_events.h"

#include "game/ads/admob_manager.h"
#include "sdk/analytics/analytics.h"

namespace game::AnalyticsEvents {

namespace {
void Two(const std::string& name, const std::string& p1, const std::string& v1, const std::string& p2,
         const std::string& v2) {
  // Without an ad manager the event still goes out, under the same name and with its parameters in
  // the same order.
  if (AdmobManager* m = AdmobManager::Get())
    m->TwoParamAnalyticsFunc(name, p1, v1, p2, v2);
  else
    sdk::analytics::Analytics::Current().LogEvent(name, {{p1, v1}, {p2, v2}});
}
}  // namespace

void ButtonClicked(const std::string& screen, const std::string& button) {
  Two("ButtonClicked", "ScreenName", screen, "ButtonClicked", button);
}

void StartSceneButtonClicked(const std::string& button) {
  // The start scene's own wrapper: straight to the SDK, not through the ad manager.
  sdk::analytics::Analytics::Current().LogEvent("ButtonPressedVaziZodoru",
                                                {{"ScreenName", "StartScene"}, {"ButtonClicked", button}});
}

void OutOfFuel() { Two("OutOfFuel", "Mode", "FuelEnd", "Mode", "You're out of fuel"); }

// Missions count from 0 in the argument and from 1 in the event: mission 0 is sent as LevelNo "1".
void MissionComplete(int currentMissionNo) {
  Two("MissionComplete", "Mode", "MissionCompleted", "LevelNo", std::to_string(currentMissionNo + 1));
}

void MissionFailed(int currentMissionNo) {
  Two("MissionFailed", "Mode", "TimeEnd", "LevelNo", std::to_string(currentMissionNo + 1));
}

}  // namespace game::AnalyticsEvents
