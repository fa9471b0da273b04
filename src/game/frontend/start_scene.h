// StartScene: the controller of the first scene. Two seconds after launch it hands over to the
// menu scene; every few launches it first asks for a star rating (counted in the stored
// "review": launches up to 2, 0 ask again later, 5 never again).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

class StartScene : public engine::Component {
  LS_COMPONENT(StartScene)
 public:
  using GO = engine::Ref<engine::GameObject>;
  using S = std::string;

  GO LoadingPanel;            // hidden whenever the hand-over is scheduled
  GO starPanel;               // the rating prompt
  GO thankyouPanel;           // thanks after a rating
  std::vector<GO> starImage;  // the five stars, lowest first
  int startcOUNT = 0;         // stars of the last tap

  void Start() override;
  void LoadNextScene();
  void Stars(int star);
  void CancelRate();
  void OkThanks();
  void callForReview();
  void OffStar_Panel();
  void RatePanel();
  void OffThanks();
  void RateUs();
  void FireBaseEvenetClick(std::string name);
  // This scene's own analytics wrappers: one string parameter per name and value, in order.
  void OneParamAnalyticsFunc(S EventName, S param1, S param1Value);
  void TwoParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value);
  void ThreeParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value, S param3,
                               S param3Value);

  static void Describe(engine::TypeBuilder<StartScene>& b);
};

}  // namespace game
