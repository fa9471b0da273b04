// Screenshots of the options screen over a paused ride, before and after changes and in Spanish,
// and of the ride afterwards with the list of keys open:
//   xvfb-run -a build/release/bench/desktop/options_shots OUTDIR
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/gameplay/game_manager.h"
#include "game/options/options_panel.h"
#include "shot_session.h"

int main(int argc, char** argv) {
  shots::ShotSession s({.tool = "options_shots", .out = shots::OutputFolder(argc, argv, "options_shots")});
  if (!s.ok() || !s.Load(2)) return 1;
  s.Run(6);
  game::GameManager::Instance->Pause_Resume();
  s.Run(0.1f);
  game::OptionsPanel* panel = nullptr;
  for (auto* r : s.engine().roots())
    if (r->name == "Options") panel = r->GetComponent<game::OptionsPanel>();
  if (!panel) return 1;
  panel->Open();
  s.Run(0.1f);
  if (!s.Shot("options_defaults.png")) return 1;
  panel->Language();  // Spanish, then back
  s.Run(0.1f);
  if (!s.Shot("options_es.png")) return 1;
  panel->Language();
  panel->Quality(-3);
  panel->MasterVolume(-4);
  panel->EffectsVolume(-2);
  panel->UiScale(1);
  panel->SteeringMode();
  panel->Remap(0);
  engine::Input::SimulateKeyDown("I");
  s.Run(0.1f);
  panel->Remap(2);
  engine::Input::SimulateKeyDown("A");
  s.Run(0.1f);
  if (!s.Shot("options_changed.png")) return 1;
  panel->Close();
  game::GameManager::Instance->Pause_Resume();
  s.Run(1);
  engine::Input::SimulateKeyDown("F1");
  s.Run(0.2f);
  return s.Shot("ride_help_after.png") ? 0 : 1;
}
