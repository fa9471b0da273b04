// One set-up of a run, for the executable and the tests alike: every type registered, the engine's
// systems in frame order, the scenes by build index (0 start, 1 menu and garage, 2 ride) and the
// services the components call. The caller brings only the back ends (GameBackends).
//
// Systems, in the order they are added (engine.h says how a frame walks them):
//   HttpSystem        FrameStart: finished downloads call back
//   QualityKeeper     EndFrame: the quality level chosen is stored
//   StoreCommit       EndFrame: changed keys committed (when a store is given)
//   RideRecorder      FrameStart: seeds the frame's random draws, records the ride (or RideReplay)
//   RideAutopilot     FrameStart: the demo's rider feeds its input (only with autopilot)
//   InputSystem, UiSystem, AudioSystem
//   MusicDirector     FrameStart: ducks the music under adverts; SceneLoaded: the scene's song
//   RenderSystem (with the UI drawn over the scene)
//   OptionsSystem, FocusPause, PhotoKey
//   Navigation
//   AdsFrame          FrameStart: the ad and analytics SDKs tick
//   ServicesSystem    the services components reach with ServicesOf(engine)
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/engine.h"
#include "game/ads/ads_config.h"
#include "game/desktop/ride_file.h"
#include "game/services/services.h"

namespace engine {
class RenderSystem;
class Store;
class Window;
}  // namespace engine

namespace game {

class AdsServices;
namespace desktop {
class RideRecorder;
class RideReplay;
}  // namespace desktop

// The engine's and the game's component types, for scene files, templates and the console.
void RegisterAllTypes();

struct GameBackends {
  engine::Window* window = nullptr;         // null: headless, on the null renderer
  bool audioDevice = false;                 // false: the mixer runs without a sound device
  engine::Store* store = nullptr;           // committed at the end of each frame; null: never
  std::filesystem::path dataFolder;         // analytics, photos; rides under replays/
  uint64_t seed = 0;                        // kept with each recorded ride
  std::optional<desktop::RideFile> replay;  // rides this recording again instead of recording
  bool autopilot = false;                   // the demo's rider drives (never while replaying)
  AdsConfig ads;                            // the ad network and the analytics file
  const Services* services = nullptr;       // null: the real subsystems (tests pass a recording set)
};

class Game {
 public:
  // Adds everything to `engine`; the Game must go before the engine does.
  Game(engine::Engine& engine, GameBackends backends);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  engine::RenderSystem& render() { return *render_; }
  desktop::RideRecorder* recorder() { return recorder_; }  // null while replaying
  desktop::RideReplay* replay() { return replay_; }        // null unless replaying
  AdsServices& ads() { return *ads_; }

 private:
  engine::RenderSystem* render_ = nullptr;
  desktop::RideRecorder* recorder_ = nullptr;
  desktop::RideReplay* replay_ = nullptr;
  std::unique_ptr<AdsServices> ads_;
};

}  // namespace game
