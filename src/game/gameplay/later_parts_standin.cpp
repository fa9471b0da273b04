// Small stand-ins for operations that pause and rewards own, so the ride runs
// and the Back key has somewhere to go before those land. Each is replaced by its own file.
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/show.h"
#include "game/progress/keys.h"

namespace game {

using namespace engine;

void GameManager::Pause_Resume() {
  bool pause = !Showing(PausePanel);
  Show(PausePanel, pause);
  Show(GamePlay, !pause);
  Time::SetTimeScale(pause ? 0.f : 1.f);
  AudioListener::SetVolume(pause ? 0.f : 1.f);
  if (pause) reset_all_inputs();
}

void GameManager::Quit() {
  bool open = !Showing(Quit_panel);
  Show(Quit_panel, open);
  Time::SetTimeScale(open ? 0.f : 1.f);
  if (open) reset_all_inputs();
}

void GameManager::CloseBikeSelection() {
  Show(BikeSelectionPanel, false);
  Time::SetTimeScale(1);
  AudioListener::SetVolume(1);
}

void GameManager::DroppedIntoWater() { Log::Info("DroppedIntoWater"); }

void GameManager::update_cash() {
  if (Cash_text)
    Cash_text->text = std::to_string(Prefs::GetInt(Keys::GameScore, Keys::GameScoreShownDefault));
}

void GameManager::GetBoxSound() {
  if (source && PickUpSound) source->PlayOneShot(PickUpSound, 1);
}

}  // namespace game
