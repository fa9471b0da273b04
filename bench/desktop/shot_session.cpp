/*
 * Sets up the whole game in a fixed-size window, steps it frame by frame and saves what it shows
 * as pictures. The constructor builds the parts in order of need, and the game comes last, so a
 * set-up that stops early leaves no game and ok() stays false. Load, Run and Shot use the engine
 * or the game unchecked, so ask ok() first.
 */
#include "shot_session.h"

#include <cstdio>
#include <optional>

#include "engine/host/desktop_host.h"
#include "engine/host/settings.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/game_setup.h"
#include "game/texts/texts.h"

namespace shots {

std::filesystem::path OutputFolder(int argc, char** argv, const char* fallback) {
  return argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(fallback);
}

ShotSession::ShotSession(ShotOptions options) : options_(std::move(options)) {
  std::filesystem::create_directories(options_.out);
  data_ = std::filesystem::temp_directory_path() / ("lanesplit_" + options_.tool + options_.suffix);
  // Preferences of an earlier run would change the pictures. A second live session with the same
  // tool and suffix would empty the first one's folder here.
  std::filesystem::remove_all(data_);
  engine::WindowOptions w;
  w.width = options_.width;
  w.height = options_.height;
  w.resizable = false;  // the size asked for is the size of every picture
  window_ = engine::Window::Create(w);
  if (!window_) {
    std::fprintf(stderr, "%s: no GL 3.3 window\n", options_.tool.c_str());
    return;
  }
  const std::filesystem::path content = std::filesystem::path(LANESPLIT_SOURCE_DIR) / "content";
  // The settings and the host as the game makes them, so the cross-promotion banners show too.
  std::string error;
  std::optional<engine::Settings> settings = engine::Settings::Load(content / "settings.json", {}, error);
  if (!settings) {
    std::fprintf(stderr, "%s: %s\n", options_.tool.c_str(), error.c_str());
    window_.reset();
    return;
  }
  game::ConfigureCrossPromo(*settings);
  host_ = std::make_unique<engine::DesktopHost>(engine::DesktopHostConfig::FromSettings(*settings, data_));
  engine::Host::SetCurrent(host_.get());
  store_ = engine::Store::Open(data_ / "prefs.db");
  engine::Prefs::Bind(store_.get());
  game::texts::Load(content);
  engine_ = std::make_unique<engine::Engine>();
  engine_->SetContentRoot(content);
  game::GameBackends backends;
  backends.window = window_.get();
  backends.store = store_.get();
  backends.dataFolder = data_;
  backends.seed = options_.seed;
  backends.ads = game::AdsConfig::FromSettings(*settings);
  // Must follow the line above, which replaces the whole ads configuration.
  backends.ads.network = "scripted";
  game_ = std::make_unique<game::Game>(*engine_, std::move(backends));
}

ShotSession::~ShotSession() {
  // The game was given bare pointers to the window and the store, so it goes before both. After a
  // set-up that stopped early, these resets find null and do nothing.
  game_.reset();  // before the engine, as the set-up asks
  engine_.reset();
  // Prefs holds a bare pointer to the store, so it is unbound before the store is freed.
  engine::Prefs::Bind(nullptr);
  store_.reset();
  if (host_) engine::Host::SetCurrent(nullptr);
  host_.reset();
  window_.reset();
}

engine::RenderSystem& ShotSession::render() { return game_->render(); }

bool ShotSession::Load(int scene) {
  std::string error;
  if (engine_->LoadScene(scene, &error)) return true;
  std::fprintf(stderr, "%s: %s\n", options_.tool.c_str(), error.c_str());
  return false;
}

void ShotSession::Run(float seconds) {
  // A part of a frame counts as a whole one: 0.01 s runs one frame, and zero or less runs none.
  for (float t = 0; t < seconds; t += 1.f / 60) engine_->Frame(1.f / 60);
}

bool ShotSession::Shot(const std::string& name) {
  const auto file = options_.out / name;
  if (!render().Screenshot(file)) return false;
  std::printf("%s: wrote %s\n", options_.tool.c_str(), file.c_str());
  return true;
}

}  // namespace shots
