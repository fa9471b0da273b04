// lanesplit: the game executable. A window when one can be opened; headless with
// --headless (null back ends), driven by --console or riding a --demo on its own.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "console.h"
#include "content_dir.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/host/desktop_host.h"
#include "engine/host/settings.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/system_info.h"
#include "engine/render/window.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "frame_pacer.h"
#include "game/city/city_export.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/desktop/replay_folder.h"
#include "game/desktop/ride_recorder.h"
#include "game/game_setup.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ride_autopilot.h"
#include "game/services/services.h"
#include "kit/motorbike_controller.h"
#include "options.h"

namespace {

// Whether a console command changes the game between frames (and so belongs to a recorded ride).
// Frames, key presses (input), ad outcomes (the ad network tells the recorder) and reads do not.
bool ChangesTheGame(const std::string& line) {
  std::istringstream in(line);
  std::string name, arg;
  in >> name >> arg;
  if (name == "set" || name == "call") return true;
  if (name == "prefs") return arg == "set";
  if (name == "timescale" || name == "network") return !arg.empty();
  return false;
}

int RunConsole(app::Console& console, game::desktop::RideRecorder* recorder) {
  std::string line;
  while (!console.quitRequested() && std::getline(std::cin, line)) {
    auto answer = console.Execute(line);
    if (recorder && answer && answer->rfind("ok", 0) == 0 && ChangesTheGame(line))
      recorder->Note("console " + line);
    if (answer) {
      std::fputs(answer->c_str(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    }
  }
  return 0;
}

// Opens the game window; for a screenshot without a display, an offscreen one.
std::unique_ptr<engine::Window> OpenWindow(const app::Options& o) {
  auto window = engine::Window::Create({});
  if (!window && !o.screenshot.empty() && !std::getenv("DISPLAY")) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = engine::Window::Create({});
  }
  return window;
}

// Until the window closes; a demo also ends after `seconds` of game time (0: no end).
int RunWindowed(engine::Engine& engine, engine::Window& window, engine::Host& host, double seconds) {
  auto last = std::chrono::steady_clock::now();
  // Without vsync a swap returns at once and the loop would spin: it sleeps to the display's rate instead.
  std::optional<app::FramePacer> pacer;
  if (!window.vsyncActive()) pacer.emplace(window.refreshRate());
  bool awake = false;
  while (!host.QuitRequested() &&
         window.PollEvents([](const SDL_Event& e) { engine::Input::HandleEvent(e); })) {
    engine::Input::SetScreenSize(window.width(), window.height());
    if (host.KeepScreenAwake() != awake) {  // the game's wish that the screen does not dim
      awake = host.KeepScreenAwake();
      awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.Frame(dt);
    if (pacer) pacer->Wait();
    if (seconds > 0 && engine.time().time >= seconds) break;
  }
  return 0;
}

// Renders `seconds` of the scene at a steady 60 frames a second, then writes one PNG.
int RunScreenshot(engine::Engine& engine, engine::RenderSystem& render, const app::Options& o) {
  const float dt = 1.f / 60;
  for (float t = 0; t < o.after; t += dt) engine.Frame(dt);
  if (!render.Screenshot(o.screenshot)) return 1;
  std::printf("lanesplit: wrote %s\n", o.screenshot.c_str());
  return 0;
}

// One line of the demo ride: game time, the bike's speed and gear, vehicles on the roads.
void PrintRideStatus(engine::Engine& engine) {
  game::GameManager* gm = game::GameManager::Instance.get();
  kit::MotorbikeController* bike = gm ? gm->bikeScript.get() : nullptr;
  std::printf("lanesplit: t=%.0f s speed=%.0f km/h gear=%d traffic=%d\n", engine.time().time,
              bike ? bike->speed : 0.f, bike ? bike->currentGear : 0,
              game::ServicesOf(engine).traffic.Count());
  std::fflush(stdout);
}

int RunDemo(engine::Engine& engine, float seconds) {
  const float dt = 1.f / 60;
  const long frames = std::lround(seconds / dt);
  auto start = std::chrono::steady_clock::now();
  const long every = std::lround(5 / dt);
  for (long i = 1; i <= frames; ++i) {
    engine.Frame(dt);
    if (engine.activeScene() == 2 && i % every == 0) PrintRideStatus(engine);
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("lanesplit: headless ride of %g s (%ld frames) in %.0f ms, scene %d, %zu objects\n", seconds,
              frames, ms, engine.activeScene(), engine.objectCount());
  return 0;
}

// Rides a recorded ride again: headless as fast as it goes, in a window at its own pace.
int RunReplay(engine::Engine& engine, game::desktop::RideReplay& replay, engine::Window* window) {
  auto next = std::chrono::steady_clock::now();
  while (true) {
    if (window) {
      if (!window->PollEvents([](const SDL_Event& e) { engine::Input::HandleEvent(e); })) break;
      std::this_thread::sleep_until(next);
    }
    if (!replay.Step()) break;
    if (window)
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<float>(replay.lastFrameSeconds()));
  }
  game::desktop::RideOutcome now = game::desktop::CurrentOutcome(engine);
  const auto& recorded = replay.ride().outcome;
  bool same = game::desktop::SameOutcome(recorded, now);
  std::printf("lanesplit: replayed %llu frames: %s\nlanesplit: recorded: %s\nlanesplit: %s\n",
              static_cast<unsigned long long>(replay.framesDone()), game::desktop::Describe(now).c_str(),
              game::desktop::Describe(recorded).c_str(),
              same ? "the replay ends as the ride did" : "the replay ends differently from the ride");
  return same ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "lanesplit: %s\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  const uint64_t seed =
      options.seedGiven ? options.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  // Any run can be repeated: this seed given back with --seed draws the same numbers.
  engine::Log::Info("Random seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) +
                    " repeats it)");

  const std::optional<std::filesystem::path> found =
      app::FindContent(options.contentDir, app::ExecutablePath(argv[0]), LANESPLIT_SOURCE_DIR, error);
  if (!found) {
    std::fprintf(stderr, "lanesplit: %s\n", error.c_str());
    return 1;
  }
  const std::filesystem::path& content = *found;
  engine::Log::Info("Content: " + content.string());
  std::optional<engine::Settings> settings =
      engine::Settings::Load(content / "settings.json", options.sets, error);
  if (!settings) {
    std::fprintf(stderr, "lanesplit: %s\n", error.c_str());
    return 1;
  }
  for (const auto& w : settings->Warnings()) engine::Log::Warning(w);
  game::ConfigureCrossPromo(*settings);
  game::RegisterAllTypes();
  if (options.exportCity >= 0) {
    if (!game::city::ExportCity(content, options.exportCity, options.exportFile, error)) {
      std::fprintf(stderr, "lanesplit: %s\n", error.c_str());
      return 1;
    }
    std::printf("lanesplit: wrote %s\n", options.exportFile.c_str());
    return 0;
  }

  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  game::desktop::RemoveStaleReplayFolders(temp);
  std::optional<game::desktop::RideFile> ride;
  if (!options.replay.empty() && !(ride = game::desktop::ReadRide(options.replay, error))) {
    std::fprintf(stderr, "lanesplit: %s\n", error.c_str());
    return 1;
  }
  // A replay runs in a data folder of its own, so it never touches the player's progress, analytics
  // or caches. Declared first, the folder goes after everything that writes into it.
  game::desktop::ReplayFolder replayFolder =
      ride ? game::desktop::ReplayFolder(temp) : game::desktop::ReplayFolder();
  std::unique_ptr<engine::Window> window;  // outlives the engine, whose renderer draws into it
  engine::Engine engine;
  engine.SetContentRoot(content);
  engine::DesktopHost host(
      engine::DesktopHostConfig::FromSettings(*settings, ride ? replayFolder.path() : options.dataDir));
  engine::Host::SetCurrent(&host);

  std::unique_ptr<engine::Store> store = engine::Store::Open(host.DataFolder() / "prefs.db");
  engine::Prefs::Bind(store.get());

  engine::SystemInfo::SetSystemMemorySize(host.SystemMemoryMB());
  // The quality level chosen on the first run stays chosen.
  if (engine::Prefs::HasKey("QualityLevel"))
    engine::QualitySettings::SetQualityLevel(engine::Prefs::GetInt("QualityLevel"));
  if (!options.headless || !options.screenshot.empty()) {
    window = OpenWindow(options);
    if (!window) engine::Log::Warning("No window could be opened: running headless");
  }
  game::AdsConfig adsConfig = game::AdsConfig::FromSettings(*settings);
  // A replay runs on the ad network its ride ran on: the same overlay takes the same clicks.
  if (ride) {
    game::desktop::RideFrames frames(*ride);
    if (const game::desktop::RideFile::Frame* first = frames.Next())
      if (std::string network = game::desktop::RecordedAdNetwork(first->events);
          network == "desktop" || network == "scripted")
        adsConfig.network = network;
  }
  game::GameBackends backends;
  backends.window = window.get();
  // No sound for screenshots: they may run where no audio device exists.
  backends.audioDevice = !options.headless && options.screenshot.empty();
  backends.store = store.get();
  backends.dataFolder = host.DataFolder();
  backends.seed = seed;
  backends.replay = std::move(ride);
  backends.autopilot = options.demo;
  backends.ads = adsConfig;
  game::Game game(engine, std::move(backends));
  engine::RenderSystem* render = &game.render();
  game::desktop::RideReplay* replay = game.replay();
  game::desktop::RideRecorder* recorder = game.recorder();

  app::Console console(engine, {[](const std::string& key) { return engine::Input::SimulateKeyDown(key); },
                                [] { return engine::AudioListener::volume(); },
                                {}});
  // A recorded ride's console commands run again at their moment.
  if (replay) replay->SetConsole([&console](const std::string& line) { console.Execute(line); });
  if (replay ? !replay->Start(error) : !engine.LoadScene(options.scene, &error)) {
    std::fprintf(stderr, "lanesplit: %s\n", error.c_str());
    return 1;
  }

  int rc = 0;
  if (replay) {
    rc = RunReplay(engine, *replay, window.get());
  } else if (options.console) {
    rc = RunConsole(console, recorder);
  } else if (!options.screenshot.empty()) {
    rc = window ? RunScreenshot(engine, *render, options) : 1;
  } else if (window) {
    rc = RunWindowed(engine, *window, host, options.demo ? options.demoSeconds : 0);
  } else {
    rc = RunDemo(engine, options.demoSeconds);
  }
  store->Flush();
  engine::Prefs::Bind(nullptr);
  engine::Http::Shutdown();
  engine::Host::SetCurrent(nullptr);
  return rc;
}
