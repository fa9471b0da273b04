// Screenshots of the records: the offer with its best, a ride with the record run's ghost ahead
// of the bike, the complete panel with a new record, and the menu's records screen:
//   xvfb-run -a build/release/bench/desktop/records_shots OUTDIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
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
#include "game/game_types.h"
#include "game/gameplay/game_manager.h"
#include "game/records/ghost_file.h"
#include "game/records/record_book.h"
#include "game/records/records_screen.h"
#include "game/texts/texts.h"

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "records_shots";
  std::filesystem::create_directories(out);
  const auto data = std::filesystem::temp_directory_path() / "lanesplit_records_shots";
  std::filesystem::remove_all(data);
  auto window = engine::Window::Create({});
  if (!window) {
    std::fprintf(stderr, "records_shots: no GL 3.3 window\n");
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
  using game::records::RecordKind;
  game::records::Submit(0, 8, RecordKind::TimeTaken, 83);
  game::records::Submit(0, 0, RecordKind::TimeLeft, 41);
  game::records::Submit(1, 3, RecordKind::TimeLeft, 27);
  game::records::Submit(2, 5, RecordKind::TimeLeft, 12);
  engine::Prefs::SetInt("LevelMode", 1);
  {
    engine::Engine e;
    e.SetContentRoot(content);
    e.AddSystem<engine::InputSystem>();
    auto* ui = e.AddSystem<engine::UiSystem>(window->width(), window->height());
    e.AddSystem<engine::AudioSystem>(false);
    auto* render = e.AddSystem<engine::RenderSystem>(e, window.get());
    render->AddOverlay([ui, render](int w, int h) { render->AddDrawCalls(ui->DrawOverlay(w, h)); });
    game::desktop::AddDesktopSystems(e, render, data);
    e.RegisterScene({1, "menu", "scenes/menu.json", {}});
    e.RegisterScene({2, "ride", "scenes/ride.json", {}});
    auto run = [&](float s) {
      for (float t = 0; t < s; t += 1.f / 60) e.Frame(1.f / 60);
    };
    auto shot = [&](const char* name) {
      const auto file = out / name;
      if (!render->Screenshot(file)) return false;
      std::printf("records_shots: wrote %s\n", file.c_str());
      return true;
    };
    std::string error;
    if (!e.LoadScene(2, &error)) {
      std::fprintf(stderr, "records_shots: %s\n", error.c_str());
      return 1;
    }
    run(15.2f);
    game::GameManager* gm = game::GameManager::Instance.get();
    engine::GameObject* bike = gm ? gm->Player.get() : nullptr;
    if (!bike) return 1;
    // The record run: straight ahead of the bike and a little to its right, at 3 m/s.
    game::records::GhostPath path;
    const engine::Vec3 f = bike->forward(), r = glm::normalize(glm::cross(engine::Vector3::up, f));
    const float heading = std::atan2(f.x, f.z) * 57.29578f;
    for (int i = 0; i < 200; ++i)
      path.samples.push_back({bike->position() + f * (4.5f + 0.6f * i) + r * 1.2f, heading});
    game::records::SaveGhost(data / "replays" / game::records::GhostFileName(0, 8), path);
    gm->Mission_Assign_Fn(8);
    run(1.5f);
    if (!shot("offer_best.png")) return 1;
    gm->GO();
    run(1);
    if (!shot("ride_ghost.png")) return 1;
    gm->MissionComplete();
    run(0.5f);
    if (!shot("complete_new_record.png")) return 1;
    if (!e.LoadScene(1, &error)) {
      std::fprintf(stderr, "records_shots: %s\n", error.c_str());
      return 1;
    }
    run(4);
    game::RecordsScreen* screen = e.FindObjectOfType<game::RecordsScreen>();
    if (!screen) return 1;
    screen->Open();
    run(0.2f);
    if (!shot("records_screen.png")) return 1;
  }
  engine::Prefs::Bind(nullptr);
  return 0;
}
