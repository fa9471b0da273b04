// Screenshots of photo mode over a paused ride: the screen with its bar of hints after an orbit
// and a zoom, and the photo it saves (without the bar), then the pause panel it returns to:
//   xvfb-run -a build/release/bench/desktop/photo_shots OUTDIR
#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/desktop/photo_mode.h"
#include "game/gameplay/game_manager.h"
#include "shot_session.h"

int main(int argc, char** argv) {
  const std::filesystem::path out = shots::OutputFolder(argc, argv, "photo_shots");
  shots::ShotSession s({.tool = "photo_shots", .out = out});
  if (!s.ok() || !s.Load(2)) return 1;
  s.Run(6);
  game::GameManager::Instance->Pause_Resume();
  s.Run(0.1f);
  game::desktop::PhotoMode* photo = nullptr;
  for (auto* r : s.engine().roots())
    if (r->name == "PhotoMode") photo = r->GetComponent<game::desktop::PhotoMode>();
  if (!photo) return 1;
  photo->Open();
  s.Run(0.1f);
  // Held keys as the window reports them: orbit to the left and a little up, zoom out.
  auto hold = [&](SDL_Keycode key, float seconds) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = key;
    engine::Input::HandleEvent(ev);
    s.Run(seconds);
    ev.type = SDL_KEYUP;
    engine::Input::HandleEvent(ev);
    s.Run(1.f / 60);
  };
  hold(SDLK_LEFT, 1.2f);
  hold(SDLK_UP, 0.25f);
  hold(SDLK_MINUS, 0.4f);
  if (!s.Shot("photo_mode.png")) return 1;
  photo->SavePhoto();
  for (const auto& entry : std::filesystem::directory_iterator(s.data() / "screenshots")) {
    std::filesystem::copy_file(entry.path(), out / "photo_saved.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::printf("photo_shots: wrote %s\n", (out / "photo_saved.png").c_str());
  }
  s.Run(0.1f);
  engine::Input::SimulateKeyDown("Escape");
  s.Run(0.1f);
  return s.Shot("photo_back_to_pause.png") ? 0 : 1;
}
