#include "game/game_setup.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/input/input.h"
#include "engine/nav/navigation.h"
#include "engine/net/http_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/window.h"
#include "engine/store/store_commit.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/ads/admob_service.h"
#include "game/ads/ads_services.h"
#include "game/crosspromo/vexil_service.h"
#include "game/desktop/desktop_systems.h"
#include "game/game_types.h"
#include "game/gameplay/ride_autopilot.h"
#include "game/music/music_director.h"
#include "game/scene/quality_keeper.h"
#include "game/texts/texts.h"
#include "game/traffic/density_keeper.h"
#include "game/traffic/lane_traffic.h"

namespace game {

namespace {

// The services on the real subsystems, owned by the engine's ServicesSystem.
struct RealServices {
  LaneTraffic traffic;
  AdmobAds ads;
  SdkAnalytics analytics;
  VexilCrossPromo crossPromo;
};

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene({0, "start", "scenes/start.json", {}});
  engine.RegisterScene({1, "menu", "scenes/menu.json", {}});
  engine.RegisterScene({2, "ride", "scenes/ride.json", {}});
}

}  // namespace

void RegisterAllTypes() {
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterAudioTypes();
  RegisterGameTypes();
}

Game::Game(engine::Engine& engine, GameBackends b) {
  RegisterAllTypes();
  // English first: the options, set up below, switch to the player's language.
  texts::Load(engine.contentRoot());
  engine.AddSystem<engine::HttpSystem>();
  engine.AddSystem<QualityKeeper>();
  if (b.store) engine.AddSystem<engine::StoreCommit>(*b.store);
  // Before the input and UI: recording and replay seed each frame's random draws first.
  if (b.replay)
    replay_ = desktop::AddRideReplay(engine, std::move(*b.replay));
  else
    recorder_ = desktop::AddRideRecorder(engine, b.dataFolder, b.seed);
  // The demo's rider feeds its input before the input system takes in the frame.
  if (b.autopilot && !replay_) engine.AddSystem<RideAutopilot>(engine);

  // Input first: the UI reads this frame's pointer events in its own FrameStart.
  engine.AddSystem<engine::InputSystem>();
  engine::Window* window = b.window;
  auto* ui =
      engine.AddSystem<engine::UiSystem>(window ? window->width() : 1280, window ? window->height() : 720);
  engine.AddSystem<engine::AudioSystem>(b.audioDevice);
  engine.AddSystem<MusicDirector>(engine);
  render_ = engine.AddSystem<engine::RenderSystem>(engine, window);
  engine::RenderSystem* render = render_;
  render->AddOverlay([ui, render](int w, int h) { render->AddDrawCalls(ui->DrawOverlay(w, h)); });
  if (window) {
    engine::Input::SetScreenSize(window->width(), window->height());
    engine::Input::EnableGamepads(true);
  }
  desktop::AddDesktopSystems(engine, render, b.dataFolder);
  engine::Navigation::Get(engine);
  ads_ = std::make_unique<AdsServices>(engine, b.ads, b.dataFolder);

  if (b.services) {
    engine.AddSystem<ServicesSystem>(*b.services);
  } else {
    auto real = std::make_shared<RealServices>();
    engine.AddSystem<ServicesSystem>(Services{real->traffic, real->ads, real->analytics, real->crossPromo},
                                     real);
  }
  // Between frames, before anything reads the lanes: moves far extra traffic near the rider.
  engine.AddSystem<TrafficDensityKeeper>(engine);
  RegisterScenes(engine);
}

Game::~Game() = default;

}  // namespace game
