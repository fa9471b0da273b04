/*
 * Feeds load progress into an image whose own fill amount is the only state.
 */
#include "game/gameplay/ride_loading_bar.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "game/common/ride_loading.h"
#include "game/gameplay/game_manager.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(RideLoadingBar)

void RideLoadingBar::Describe(TypeBuilder<RideLoadingBar>& b) { b.field("fill", &RideLoadingBar::fill); }

// Only here can the fill drop, so a reused bar starts over.
void RideLoadingBar::OnEnable() {
  if (fill) fill->SetFillAmount(ride_loading::kSceneBuilt);  // where the menu's bar left off
}

void RideLoadingBar::Update() {
  GameManager* gm = GameManager::Instance.get();
  // With 0.7 shown, a reading of 0.6 leaves 0.7.
  if (fill && gm) fill->SetFillAmount(std::max(fill->fillAmount(), gm->RideLoadProgress()));
}

}  // namespace game
