// Screenshots of photo mode over a paused ride: the screen with its bar of hints after an orbit
// and a zoom, and the photo it saves (without the bar), then the pause panel it returns to:
//   xvfb-run -a build/release/bench/desktop/photo_shots OUTDIR
#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/window.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/desktop/desktop_systems.h"
#include "game/desktop/photo_mode.h"
#include "game/game_types.h"
#include "game/gameplay/game_manager.h"
#include "game/texts/texts.h"

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "photo_shots";
  std::filesystem::create_directories(out);
  const auto data = std::filesystem::temp_directory_path() / "lanesplit_photo_shots";
  std::filesystem::remove_all(data);
  auto window = engine::Window::Create({});
  if (!window) {
    std::fprintf(stderr, "photo_shots: no GL 3.3 window\n");
    return 1;
  }
  auto store = engine::Store::Open(data / "prefs.db");
  engine::Prefs::Bind(store.get());
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterAudioTypes();
  game::RegisterGameTypes();
  const std::filesystem::path content = std::filesystem::path(LANESPLIT_SOURCE_DIR) / "content";
  game::texts::Load(content);
  {
    engine::Engine e;
    e.SetContentRoot(content);
    game::desktop::AddRideRecorder(e, data, 1);
    e.AddSystem<engine::InputSystem>();
    auto* ui = e.AddSystem<engine::UiSystem>(window->width(), window->height());
    e.AddSystem<engine::AudioSystem>(false);
    auto* render = e.AddSystem<engine::RenderSystem>(e, window.get());
    render->AddOverlay([ui, render](int w, int h) { render->AddDrawCalls(ui->DrawOverlay(w, h)); });
    game::desktop::AddDesktopSystems(e, render, data);
    e.RegisterScene({2, "ride", "scenes/ride.json", {}});
    std::string error;
    if (!e.LoadScene(2, &error)) {
      std::fprintf(stderr, "photo_shots: %s\n", error.c_str());
      return 1;
    }
    auto run = [&](float s) {
      for (float t = 0; t < s; t += 1.f / 60) e.Frame(1.f / 60);
    };
    auto shot = [&](const char* name) {
      const auto file = out / name;
      if (!render->Screenshot(file)) return false;
      std::printf("photo_shots: wrote %s\n", file.c_str());
      return true;
    };
    run(6);
    game::GameManager::Instance->Pause_Resume();
    run(0.1f);
    game::desktop::PhotoMode* photo = nullptr;
    for (auto* r : e.roots())
      if (r->name == "PhotoMode") photo = r->GetComponent<game::desktop::PhotoMode>();
    if (!photo) return 1;
    photo->Open();
    run(0.1f);
    // Held keys as the window reports them: orbit to the left and a little up, zoom out.
    auto hold = [&](SDL_Keycode key, float seconds) {
      SDL_Event ev{};
      ev.type = SDL_KEYDOWN;
      ev.key.keysym.sym = key;
      engine::Input::HandleEvent(ev);
      run(seconds);
      ev.type = SDL_KEYUP;
      engine::Input::HandleEvent(ev);
      run(1.f / 60);
    };
    hold(SDLK_LEFT, 1.2f);
    hold(SDLK_UP, 0.25f);
    hold(SDLK_MINUS, 0.4f);
    if (!shot("photo_mode.png")) return 1;
    photo->SavePhoto();
    for (const auto& entry : std::filesystem::directory_iterator(data / "screenshots")) {
      std::filesystem::copy_file(entry.path(), out / "photo_saved.png",
                                 std::filesystem::copy_options::overwrite_existing);
      std::printf("photo_shots: wrote %s\n", (out / "photo_saved.png").c_str());
    }
    run(0.1f);
    engine::Input::SimulateKeyDown("Escape");
    run(0.1f);
    if (!shot("photo_back_to_pause.png")) return 1;
  }
  engine::Prefs::Bind(nullptr);
  return 0;
}
