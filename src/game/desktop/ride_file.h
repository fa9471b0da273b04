// A recorded ride: what the ride started from (the random seed, the scene, the stored entries it
// reads) and, frame by frame, the frame time and the input state. Frames are stored as changes
// from the frame before, so a frame in which nothing changed costs one byte.
//
// The random stream is seeded afresh at the start of every frame from the ride's seed and the
// frame's number (FrameSeed), so each frame's draws are the recording's whatever came before.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_frame.h"

namespace game::desktop {

// What the ride ended with, kept so a replay can say whether it came out the same.
struct RideOutcome {
  bool hasBike = false;
  engine::Vec3 bikePosition{0};
  int coins = 0;    // the stored balance
  int fuel = 0;     // the fuel counter
  int mission = 0;  // the stored running mission ("mNo")
  int city = 0;
  bool missionRunning = false;  // a mission accepted and not yet ended
  bool operator==(const RideOutcome&) const = default;
};

struct RideFile {
  uint64_t seed = 0;
  int scene = 2;
  // The engine's clock when the ride's scene was loaded: a replay starts from the same, so timers
  // fall due and physics steps run in the same frames.
  struct Clock {
    double time = 0, fixedTime = 0, unscaledTime = 0, realtime = 0;
    long long frameCount = 0;
    float timeScale = 1;
    bool operator==(const Clock&) const = default;
  } clock;
  using Value = std::variant<int, float, std::string>;
  std::vector<std::pair<std::string, Value>> prefs;  // stored entries at the start
  RideOutcome outcome;
  struct Frame {
    float dt = 0;
    engine::InputFrame input;
    engine::Vec2 uiScreen{1280, 720};  // the UI's screen in pixels (clicks are placed on it)
    // What reached the game from outside its input before this frame or during its ad tick
    // (RideEvent: console commands, ad network outcomes), in order.
    std::vector<std::string> events;
  };
  std::vector<Frame> frames;
};

// The seed of frame `index` of a ride seeded with `seed` (a SplitMix64 step).
uint64_t FrameSeed(uint64_t seed, uint64_t index);

// Writes frames one by one into the compact form; Bytes() is the file so far.
class RideEncoder {
 public:
  void Begin(const RideFile& header);  // seed, scene and prefs; frames and outcome come later
  void Add(float dt, const engine::InputFrame& input, engine::Vec2 uiScreen = {1280, 720},
           const std::vector<std::string>& events = {});
  // The whole file: the header, the frames, then the outcome.
  std::string Finish(const RideOutcome& outcome) const;
  size_t frameCount() const { return frames_; }
  size_t frameBytes() const { return body_.size(); }

 private:
  std::string head_, body_;
  float dt_ = -1;
  engine::InputFrame last_;
  engine::Vec2 uiScreen_{1280, 720};
  size_t frames_ = 0;
};

// Reads a file written by RideEncoder; nullopt with `error` for a broken or foreign file.
std::optional<RideFile> DecodeRide(const std::string& bytes, std::string& error);
std::optional<RideFile> ReadRide(const std::filesystem::path& file, std::string& error);

}  // namespace game::desktop
