// What the game's scene tests share: a fresh folder per test, the content folder of this checkout,
// the game's own set-up (game::Game) on test back ends, and a run of it (HeadlessRun) that the
// scene fixtures stand on. Header-only, for the test binaries that link the game.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/settings.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "game/ads/admob_manager.h"
#include "game/game_setup.h"
#include "source_folder.h"
#include "temp_dir.h"

namespace test {

// A new folder path under the temporary directory, not yet made; `prefix` names the suite.
inline std::filesystem::path FreshTempFolder(const std::string& prefix) {
  return engine::testing::UniqueTempPath(prefix);
}

// The back ends the tests run the game on: no window (unless given) and no sound device, the
// scripted ad network, files in `dataFolder`, and `services` in place of the real subsystems
// (null: the real ones).
inline game::GameBackends TestBackends(const std::filesystem::path& dataFolder, engine::Store* store,
                                       const game::Services* services = nullptr,
                                       engine::Window* window = nullptr) {
  game::GameBackends b;
  b.window = window;
  b.store = store;
  b.dataFolder = dataFolder;
  b.seed = 1234;
  b.ads = game::AdsConfig::FromSettings(engine::Settings::Defaults(ContentFolder()));
  b.ads.network = "scripted";
  b.services = services;
  return b;
}

// One run of the game for a test: a fresh data folder with its own store behind Prefs, a quiet and
// cleared log, input and the listener volume reset, and an engine on this checkout's content.
// StartGame() adds the game's set-up on the test back ends. StopGame() takes the run down as the
// game does, the set-up before the engine (a fixture whose services the set-up uses calls it
// before they go); the destructor also removes the folder.
class HeadlessRun {
 public:
  explicit HeadlessRun(const std::string& prefix) : dir_(FreshTempFolder(prefix)) {
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    engine::Input::Reset();
    engine::AudioListener::SetVolume(1);
    Open();
  }
  ~HeadlessRun() {
    Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::Log::SetEcho(true);
  }
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  void StartGame(const game::Services* services = nullptr) {
    setup = std::make_unique<game::Game>(*e, TestBackends(dir_, store_.get(), services));
  }
  void StopGame() {
    setup.reset();
    e.reset();
  }
  // A new run on the same data folder: the game, the engine and the store closed and opened again.
  void RestartGame(const game::Services* services = nullptr) {
    Close();
    Open();
    StartGame(services);
  }
  const std::filesystem::path& dir() const { return dir_; }
  engine::Store& store() { return *store_; }

  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<game::Game> setup;

 private:
  void Open() {
    store_ = engine::Store::Open(dir_ / "prefs.db");
    engine::Prefs::Bind(store_.get());
    game::AdmobManager::ResetStatics();
    e = std::make_unique<engine::Engine>();
    e->SetContentRoot(ContentFolder());
  }
  void Close() {
    StopGame();
    game::AdmobManager::ResetStatics();
    engine::Prefs::Bind(nullptr);
    store_.reset();
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::Store> store_;
};

// Frames of 1/60 s until `seconds` have passed.
inline void RunFrames(engine::Engine& e, float seconds) {
  const int frames = static_cast<int>(std::lround(seconds * 60));
  for (int i = 0; i < frames; ++i) e.Frame(1.f / 60);
}

// The key goes down in one frame and up in the next.
inline void PressKey(engine::Engine& e, const char* key) {
  engine::Input::SimulateKeyDown(key);
  e.Frame(1.f / 60);
  e.Frame(1.f / 60);
}

}  // namespace test
