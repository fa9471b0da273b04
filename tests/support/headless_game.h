// What the game's scene tests share: a fresh folder per test, every type registered, the content
// folder of this checkout, and input, UI, audio and rendering on their null back ends in the order
// the game adds them. Header-only, for the test binaries that link the game.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/game_types.h"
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

inline void RegisterAllTypes() {
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterAudioTypes();
  game::RegisterGameTypes();
}

// Input first (the UI reads this frame's pointer events), then UI, audio and rendering.
inline engine::RenderSystem* AddHeadlessPresentation(engine::Engine& e, engine::Window* window = nullptr) {
  e.AddSystem<engine::InputSystem>();
  e.AddSystem<engine::UiSystem>(1280, 720);
  e.AddSystem<engine::AudioSystem>(false);
  return e.AddSystem<engine::RenderSystem>(e, window);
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
