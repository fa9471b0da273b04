// AdmobTestCall: a test screen whose buttons drive the ad manager one path at
// a time, and load a scene by name.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class AdmobTestCall : public engine::Component {
  LS_COMPONENT(AdmobTestCall)
 public:
  std::string sceneToLoad;  // scene name, as the build registers it

  void LoadInterstitial();
  void ShowInterstitial();
  void LoadBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void LoadRewardedBasedVideo();
  void ShowRewardedVideo();
  // An unknown or empty name is logged and the scene stays.
  void SceneLoad();

  static void Describe(engine::TypeBuilder<AdmobTestCall>& b);
};

}  // namespace game
