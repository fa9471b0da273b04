// Screenshots of the options screen over a paused ride, before and after changes and in Spanish,
// and of the ride afterwards with the list of keys open:
//   xvfb-run -a build/release/bench/desktop/options_shots OUTDIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/settings.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "game/game_setup.h"
#include "game/gameplay/game_manager.h"
#include "game/options/options_panel.h"
#include "game/texts/texts.h"

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "options_shots";
  std::filesystem::create_directories(out);
  const auto data = std::filesystem::temp_directory_path() / "lanesplit_options_shots";
  std::filesystem::remove_all(data);
  auto window = engine::Window::Create({});
  if (!window) {
    std::fprintf(stderr, "options_shots: no GL 3.3 window\n");
    return 1;
  }
  auto store = engine::Store::Open(data / "prefs.db");
  engine::Prefs::Bind(store.get());
  const std::filesystem::path content = std::filesystem::path(LANESPLIT_SOURCE_DIR) / "content";
  game::texts::Load(content);
  {
    engine::Engine e;
    e.SetContentRoot(content);
    game::GameBackends backends;
    backends.window = window.get();
    backends.store = store.get();
    backends.dataFolder = data;
    backends.seed = 1;
    backends.ads = game::AdsConfig::FromSettings(engine::Settings::Defaults(content));
    backends.ads.network = "scripted";
    game::Game setup(e, std::move(backends));
    engine::RenderSystem* render = &setup.render();
    std::string error;
    if (!e.LoadScene(2, &error)) {
      std::fprintf(stderr, "options_shots: %s\n", error.c_str());
      return 1;
    }
    auto run = [&](float s) {
      for (float t = 0; t < s; t += 1.f / 60) e.Frame(1.f / 60);
    };
    auto shot = [&](const char* name) {
      const auto file = out / name;
      if (!render->Screenshot(file)) return false;
      std::printf("options_shots: wrote %s\n", file.c_str());
      return true;
    };
    run(6);
    game::GameManager::Instance->Pause_Resume();
    run(0.1f);
    game::OptionsPanel* panel = nullptr;
    for (auto* r : e.roots())
      if (r->name == "Options") panel = r->GetComponent<game::OptionsPanel>();
    if (!panel) return 1;
    panel->Open();
    run(0.1f);
    if (!shot("options_defaults.png")) return 1;
    panel->Language();  // Spanish, then back
    run(0.1f);
    if (!shot("options_es.png")) return 1;
    panel->Language();
    panel->Quality(-3);
    panel->MasterVolume(-4);
    panel->EffectsVolume(-2);
    panel->UiScale(1);
    panel->SteeringMode();
    panel->Remap(0);
    engine::Input::SimulateKeyDown("I");
    run(0.1f);
    panel->Remap(2);
    engine::Input::SimulateKeyDown("A");
    run(0.1f);
    if (!shot("options_changed.png")) return 1;
    panel->Close();
    game::GameManager::Instance->Pause_Resume();
    run(1);
    engine::Input::SimulateKeyDown("F1");
    run(0.2f);
    if (!shot("ride_help_after.png")) return 1;
  }
  engine::Prefs::Bind(nullptr);
  return 0;
}
