// Screenshots of the game as a player meets it, at the three window sizes it is played in: the
// menu, the options, the garage with an unlocked and a locked bike, the one loading screen on the
// way to a ride, a ride with its minimap, the in-game city switch, a mission offered and running,
// the pause panel, the advert's cover, the mission's result and the fuel panel:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/desktop/desktop_shots OUTDIR [WxH...]
// Pictures are named SIZE_WHAT.png (1280x720_menu.png ...); sizes after the folder pick others.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "game/common/show.h"
#include "game/frontend/main_menu.h"
#include "game/gameplay/game_manager.h"
#include "game/options/options_panel.h"
#include "shot_session.h"

namespace {

struct Size {
  int width, height;
};

template <class T>
T* Root(engine::Engine& e, const char* name) {
  for (auto* r : e.roots())
    if (r->name == name) return r->GetComponent<T>();
  return nullptr;
}

bool Shoot(const std::filesystem::path& out, Size size) {
  const std::string prefix = std::to_string(size.width) + "x" + std::to_string(size.height) + "_";
  shots::ShotSession s(
      {.tool = "desktop_shots", .out = out, .width = size.width, .height = size.height, .suffix = prefix});
  if (!s.ok() || !s.Load(1)) return false;
  auto shot = [&](const char* what) { return s.Shot(prefix + what + ".png"); };
  s.Run(4.5f);  // past the splash
  if (!shot("menu")) return false;
  auto* options = Root<game::OptionsPanel>(s.engine(), "Options");
  if (!options) return false;
  options->Open();
  s.Run(0.2f);
  if (!shot("options")) return false;
  options->Close();
  game::MainMenu* menu = game::MainMenu::Instance.get();
  if (!menu) return false;
  menu->MainMenuToGarage();
  s.Run(0.5f);
  if (!shot("garage_unlocked")) return false;
  menu->Next();
  s.Run(0.5f);
  if (!shot("garage_locked")) return false;
  menu->Previous();
  menu->Play();
  menu->OpenCityPanel();
  s.Run(0.2f);
  if (!shot("city_choice")) return false;
  menu->LevelMode(2);
  s.Run(4.f / 60);
  if (!shot("loading_menu")) return false;
  s.Run(0.5f);
  if (!shot("loading_ride")) return false;
  s.Run(4);
  if (!shot("ride_minimap")) return false;
  game::GameManager* gm = game::GameManager::Instance.get();
  if (!gm) return false;
  gm->CitySelectPanelStatus(true);  // another city from inside the ride, and back
  s.Run(0.2f);
  if (!shot("city_switch_choice")) return false;
  gm->SelectCity(3);
  s.Run(0.5f);
  if (!shot("city_switch_loading")) return false;
  s.Run(2);
  if (!shot("city_switched")) return false;
  gm->SelectCity(2);
  s.Run(2.5f);
  gm->Mission_Assign_Fn(0);
  s.Run(1);
  if (!shot("mission_offer")) return false;
  gm->GO();
  s.Run(3);
  if (!shot("mission_running")) return false;
  gm->Pause_Resume();
  s.Run(0.2f);
  if (!shot("pause")) return false;
  game::Show(gm->loading_advert_panel, true);
  s.Run(0.1f);
  if (!shot("ad_cover")) return false;
  game::Show(gm->loading_advert_panel, false);
  gm->Pause_Resume();
  s.Run(0.2f);
  gm->MissionComplete();
  s.Run(0.5f);
  if (!shot("mission_complete")) return false;
  gm->Continue();  // the fuel clock runs again 1.5 s later
  gm->count = 0;   // and the tank is dry at its first tick
  s.Run(3.5f);
  return shot("fuel_panel");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path out = shots::OutputFolder(argc, argv, "desktop_shots");
  std::vector<Size> sizes;
  for (int i = 2; i < argc; ++i) {
    Size s{};
    if (std::sscanf(argv[i], "%dx%d", &s.width, &s.height) != 2 || s.width < 320 || s.height < 240) {
      std::fprintf(stderr, "desktop_shots: '%s' is not a window size such as 1280x720\n", argv[i]);
      return 2;
    }
    sizes.push_back(s);
  }
  if (sizes.empty()) sizes = {{1280, 720}, {1920, 1080}, {1024, 600}};
  for (Size size : sizes)
    if (!Shoot(out, size)) return 1;
  return 0;
}
