// Recording rides and playing them back.
//
// RideRecorder records every ride (from the gameplay scene's load until another scene loads or
// the game ends) into replays/ in the data folder and keeps the five newest, with what reached it
// from outside its input (ride_events.h). RideReplay feeds a recorded ride back frame by frame.
// Both seed the random stream at the start of every frame (FrameSeed), so add either before the
// input and UI systems: the UI's clicks run game code.
#pragma once

#include <filesystem>

#include "engine/core/engine.h"
#include "game/desktop/ride_events.h"
#include "game/desktop/ride_file.h"

namespace game::desktop {

inline constexpr int kRideScene = 2;
inline constexpr int kKeptRides = 5;

// The stored entries a ride reads, as they are now (absent ones are left out).
std::vector<std::pair<std::string, RideFile::Value>> SnapshotRidePrefs();
// Writes a recording's entries into the bound store.
void RestoreRidePrefs(const RideFile& ride);
// Where the ride stands now: the bike, the coins, the fuel, the mission and the city.
RideOutcome CurrentOutcome(engine::Engine& engine);
// "bike at (x, y, z), 120 coins, fuel 97, mission 4 running, city 1"
std::string Describe(const RideOutcome& o);
// True when `b` is `a` with the bike within `metres`.
bool SameOutcome(const RideOutcome& a, const RideOutcome& b, float metres = 0.01f);

class RideRecorder : public engine::System {
 public:
  // `folder` empty: rides are recorded but not saved (tests read encoder()).
  RideRecorder(engine::Engine& engine, std::filesystem::path folder, uint64_t seed);
  ~RideRecorder() override;

  void FrameStart() override;
  void EndFrame() override;
  void SceneLoaded(int buildIndex) override;

  bool recording() const { return recording_; }
  // Ends the ride being recorded and saves it; the file written (empty when none).
  std::filesystem::path Stop();
  // Something from outside the input reached the ride (ride_events.h): kept with the next frame.
  void Note(std::string event);
  const RideEncoder& encoder() const { return encoder_; }
  // The last ride as a file's bytes (also after Stop).
  const std::string& lastRide() const { return last_; }

 private:
  engine::Engine& engine_;
  std::filesystem::path folder_;
  uint64_t seed_;
  uint64_t rides_ = 0;
  uint64_t frame_ = 0;
  double realtime_ = 0;  // the real-time clock at the end of the last frame recorded
  bool recording_ = false;
  RideEncoder encoder_;
  RideOutcome outcome_;
  std::string last_;
  std::vector<std::string> events_;          // noted since the last frame recorded
  sdk::ads::AdNetwork* observed_ = nullptr;  // the ad network telling us its outcomes
};

class RideReplay : public engine::System {
 public:
  RideReplay(engine::Engine& engine, RideFile ride);

  // Restores the stored entries and loads the ride's scene; false with `error`.
  bool Start(std::string& error);
  // Runs the recorded console commands (none are run without).
  void SetConsole(CommandRunner console) { console_ = std::move(console); }
  ~RideReplay() override;
  // Runs the next recorded frame; false once every frame has run.
  bool Step();
  void FrameStart() override;

  const RideFile& ride() const { return ride_; }
  uint64_t framesDone() const { return frames_.done(); }
  // The real time of the frame Step ran last, in seconds (at most the longest ride).
  float lastFrameSeconds() const { return lastDt_; }

 private:
  engine::Engine& engine_;
  RideFile ride_;
  CommandRunner console_;
  std::vector<std::string> tickEvents_;  // the frame's events for the ad network's tick
  sdk::ads::AdNetwork* network_ = nullptr;
  RideFrames frames_;
  float lastDt_ = 0;
  uint64_t frame_ = 0;
  bool inFrame_ = false;
  bool windowed_ = false;
};

}  // namespace game::desktop
