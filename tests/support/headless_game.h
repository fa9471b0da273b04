// What the game's scene tests share: a fresh folder per test, the content folder of this checkout,
// and the game's own set-up (game::Game) on test back ends. Header-only, for the test binaries that
// link the game.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/host/settings.h"
#include "engine/input/input.h"
#include "game/game_setup.h"
#include "source_folder.h"

namespace test {

// A new, empty folder under the temporary directory; `prefix` names the suite.
inline std::filesystem::path FreshTempFolder(const std::string& prefix) {
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  return dir;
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
