// AdsPersonlize: the consent screen, asked once. The player picks personalised
// or non-personalised adverts (non-personalised unless chosen otherwise);
// Continue stores the choice and allows banners from now on. The ad manager
// reads the stored choice at its own start-up, so requests of this run keep
// the value it read; the choice reaches them from the next start of the game.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

class AdsPersonlize : public engine::Component {
  LS_COMPONENT(AdsPersonlize)
 public:
  bool IsThisQuarnel = false;  // which privacy policy opens: the first when set
  engine::Ref<engine::GameObject> AdPanel;
  engine::Ref<engine::GameObject> Personlisedbar, Unpersonlisedbar;
  engine::Ref<engine::GameObject> AcceptText, DeclineText;
  engine::Ref<engine::GameObject> settingBar;

  int32_t npaTempValue = 1;  // 0 personalised, 1 non-personalised; not stored until Continue

  void Start() override;
  void PersonalisedadsSet();
  void UnPersonalisedadsSet();
  void Manage();
  void Continue();
  void OnClickPrivacyPolicy();

  static void Describe(engine::TypeBuilder<AdsPersonlize>& b);
};

}  // namespace game
