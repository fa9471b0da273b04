/*
 * Looks at the focus every frame and pauses a running ride through GameManager.
 */
#include "game/desktop/focus_pause.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/common/show.h"
#include "game/desktop/ride_recorder.h"
#include "game/gameplay/game_manager.h"

namespace game::desktop {

void FocusPause::FrameStart() {
  if (!engine::Input::focusLost() || engine_.activeScene() != kRideScene) return;
  GameManager* gm = GameManager::Instance.get();
  // With the pause panel already showing, Pause_Resume is not called a second time.
  if (!gm || Showing(gm->PausePanel)) return;
  engine::Log::Info("Window lost the focus: pausing the ride");
  gm->Pause_Resume();
}

}  // namespace game::desktop
