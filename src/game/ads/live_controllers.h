// The ad manager reaches the scene controllers (the gameplay controller, the
// menu) by their registered type and operation names, so it works with
// whichever controllers the loaded scene has and needs none of their code.
// A controller is live while its static instance (else a first active
// component of its type) exists; calls to a controller that is not live do
// nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

struct ControllerCall {
  std::string type;  // registered component type, e.g. "MainMenu"
  std::string op;    // registered operation without argument
};

// One reward-kind flag and who pays it: the first live target of the list.
struct RewardRoute {
  std::string flag;  // stored integer; 1 = pay
  std::vector<ControllerCall> targets;
};

// The reward dispatch, tested in order, each flag on its own:
//   "AdForCar"  -> MainMenu.RewardForCar, in the ride GameManager.RewardForCar
//   "AdForCoin" -> GameManager.RewardForCoin
//   "AdForFuel" -> MainMenu.RewardForCOIN, in the ride GameManager.RewardedFuel
std::vector<RewardRoute>& RewardRoutes();

// Owners of the ad-loading cover: the menu's while the stored "MainMenu" is 1, else the ride's.
struct LoadingPanelOwners {
  std::string menuType = "MainMenu";
  std::string gameplayType = "GameManager";
  std::string field = "loading_advert_panel";
};
LoadingPanelOwners& LoadingPanelSource();

// The live controller of a registered type, or nullptr.
engine::Component* LiveController(std::string_view type);
// Calls `op` on the live controller of `type`; false when it is not live. A live controller
// without the operation is a content fault: logged.
bool CallController(const ControllerCall& call);
// The scene object held in a reference field of the live controller, or nullptr.
engine::GameObject* ControllerObject(std::string_view type, std::string_view field);

}  // namespace game
