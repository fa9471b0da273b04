/*
 * Decides at launch whether to go on to the menu or to ask for a star rating first. Start reads
 * the stored review count, and without a prompt it adds one and schedules LoadNextScene. With a
 * prompt it schedules nothing, and a tap on a star reaches CancelRate or callForReview, which
 * store the outcome and schedule the same hand-over. The delayed steps are called by name and so
 * depend on the entries in Describe.
 */
#include "game/frontend/start_scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/ads/ads_personlize.h"
#include "game/common/show.h"
#include "game/frontend/store_links.h"
#include "game/progress/keys.h"
#include "sdk/analytics/analytics.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(StartScene)

void StartScene::Describe(TypeBuilder<StartScene>& b) {
  using C = StartScene;
  b.field("LoadingPanel", &C::LoadingPanel);
  b.field("starPanel", &C::starPanel);
  b.field("thankyouPanel", &C::thankyouPanel);
  b.field("starImage", &C::starImage);
  b.field("startcOUNT", &C::startcOUNT);
  // LoadNextScene, CancelRate, OkThanks and OffThanks are also started through Invoke, so these
  // strings must match the ones used there.
  b.op("LoadNextScene", &C::LoadNextScene);
  b.op("Stars", &C::Stars);
  b.op("CancelRate", &C::CancelRate);
  b.op("OkThanks", &C::OkThanks);
  b.op("callForReview", &C::callForReview);
  b.op("OffStar_Panel", &C::OffStar_Panel);
  b.op("RatePanel", &C::RatePanel);
  b.op("OffThanks", &C::OffThanks);
  b.op("RateUs", &C::RateUs);
  b.op("FireBaseEvenetClick", &C::FireBaseEvenetClick);
}

namespace {
constexpr int kPromptAt = 2;
// Works because it lies above kPromptAt and Start only counts upwards: 5 becomes 6, then 7, and
// never meets 2 again.
constexpr int kNeverAgain = 5;
constexpr int kMenuScene = 1;
constexpr int kStars = 5;
}  // namespace

void StartScene::Start() {
  const int review = Prefs::GetInt(Keys::review, Keys::reviewDefault);
  if (review == kPromptAt) {
    Show(starPanel, true);
    Log::Info("is this calling two");
    for (int i = 0; i < kStars && i < static_cast<int>(starImage.size()); ++i)
      Show(starImage[static_cast<size_t>(i)], false);
    // The count stays at 2 here, so a prompt left unanswered comes back at the next launch.
    return;  // the player answers the prompt
  }
  Show(LoadingPanel, false);
  Prefs::SetInt(Keys::review, review + 1);
  Invoke("LoadNextScene", 2);
}

void StartScene::LoadNextScene() {
  // The consent screen must be answered first: the menu would take it away unanswered.
  if (auto* consent = gameObject()->engine().FindObjectOfType<AdsPersonlize>())
    if (consent->gameObject()->activeInHierarchy()) {
      // Checks again every quarter of a second until the consent screen is gone.
      Invoke("LoadNextScene", 0.25f);
      return;
    }
  gameObject()->engine().LoadScene(kMenuScene);
}

void StartScene::Stars(int star) {
  startcOUNT = star;
  // A number outside 1 to 5 leaves the prompt open and schedules nothing.
  if (star < 1 || star > kStars) return;
  ShowFirst(starImage, star);
  // Three stars lead to CancelRate after half a second; four lead to OkThanks after one second and
  // from there to the store page.
  if (star <= 3)
    Invoke("CancelRate", 0.5f);
  else
    Invoke("OkThanks", 1);
}

void StartScene::CancelRate() {
  Show(starPanel, false);
  Show(thankyouPanel, true);
  Invoke("OffThanks", 1);
  // Starting again from 0, the next two launches pass with 0 and 1, and the third finds 2 and
  // asks.
  Prefs::SetInt(Keys::review, 0);
  Show(LoadingPanel, false);
  Invoke("LoadNextScene", 2);
}

void StartScene::OkThanks() {
  Show(starPanel, false);
  // Reads the last tap when the delay ends, not the tap that scheduled this call.
  if (startcOUNT > 3) callForReview();
  Show(thankyouPanel, false);
}

void StartScene::callForReview() {
  Log::Info("asaddd");
  Show(LoadingPanel, false);
  Invoke("LoadNextScene", 2);
  Prefs::SetInt(Keys::review, kNeverAgain);
  RateUs();
}

void StartScene::OffStar_Panel() {
  Show(starPanel, false);
  Prefs::SetInt(Keys::review, kNeverAgain);
}

void StartScene::RatePanel() {
  Show(starPanel, false);
  Show(thankyouPanel, true);
}

void StartScene::OffThanks() { Show(thankyouPanel, false); }

void StartScene::RateUs() { StoreLinks::OpenStorePage(); }

void StartScene::FireBaseEvenetClick(std::string name) {
  TwoParamAnalyticsFunc("ButtonPressedVaziZodoru", "ScreenName", "StartScene", "ButtonClicked", name);
}

// All arguments share one string type, so a swapped name and value would still compile; keep each
// name directly before its value.
void StartScene::OneParamAnalyticsFunc(S EventName, S param1, S param1Value) {
  sdk::analytics::Analytics::Current().LogEvent(EventName, {{param1, param1Value}});
}
void StartScene::TwoParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value) {
  sdk::analytics::Analytics::Current().LogEvent(EventName, {{param1, param1Value}, {param2, param2Value}});
}
void StartScene::ThreeParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value,
                                         S param3, S param3Value) {
  sdk::analytics::Analytics::Current().LogEvent(
      EventName, {{param1, param1Value}, {param2, param2Value}, {param3, param3Value}});
}

}  // namespace game
