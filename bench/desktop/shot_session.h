// ShotSession: one run of the whole game in a window of a chosen size, for the tools that take
// screenshots (desktop_shots, photo_shots, options_shots, records_shots). It brings a fresh data
// folder and store, the content of the source tree with its texts, and the game's own set-up with
// the scripted ad network, so no advert covers a picture unless the tool asks for one.
//
//   shots::ShotSession s({.tool = "photo_shots", .out = OutputFolder(argc, argv, "photo_shots")});
//   if (!s.ok() || !s.Load(2)) return 1;
//   s.Run(6);
//   if (!s.Shot("ride.png")) return 1;
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace engine {
class DesktopHost;
class RenderSystem;
class Store;
class Window;
}  // namespace engine

namespace game {
class Game;
}

namespace shots {

struct ShotOptions {
  std::string tool;           // names the data folder and every line the tool prints
  std::filesystem::path out;  // where the pictures go (made when missing)
  int width = 1280, height = 720;
  uint64_t seed = 1;
  std::string suffix;  // added to the data folder's name, so sessions of one tool stay apart
};

// The folder named on the command line, else `fallback`.
std::filesystem::path OutputFolder(int argc, char** argv, const char* fallback);

class ShotSession {
 public:
  explicit ShotSession(ShotOptions options);
  ~ShotSession();
  ShotSession(const ShotSession&) = delete;
  ShotSession& operator=(const ShotSession&) = delete;

  // False when no GL 3.3 window could be opened (said on stderr).
  bool ok() const { return game_ != nullptr; }
  engine::Engine& engine() { return *engine_; }
  engine::RenderSystem& render();
  engine::Window& window() { return *window_; }
  const std::filesystem::path& data() const { return data_; }

  // Loads a scene by build index; false (said on stderr) when it fails.
  bool Load(int scene);
  // Frames of 1/60 s until `seconds` of game time have passed.
  void Run(float seconds);
  // Writes what is on screen to out/name as PNG.
  bool Shot(const std::string& name);

 private:
  ShotOptions options_;
  std::filesystem::path data_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::DesktopHost> host_;
  std::unique_ptr<engine::Store> store_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<game::Game> game_;
};

}  // namespace shots
