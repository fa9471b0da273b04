// A recorded ride: what the ride started from (the random seed, the scene, the stored entries it
// reads) and, frame by frame, the frame time and the input state. Frames are stored as changes
// from the frame before, so a frame in which nothing changed costs one byte; a replay keeps them
// in that form and decodes each as it runs (RideFrames), so a long ride costs only its bytes.
// The file ends with a checksum of all before it: a damaged file is refused, not replayed wrong.
//
// The random stream is seeded afresh at the start of every frame from the ride's seed and the
// frame's number (FrameSeed), so each frame's draws are the recording's whatever came before.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

// The longest ride a file holds, in recorded time and in frames (four hours at 144 frames a
// second): the recorder ends a ride there, and a file that claims more is refused.
inline constexpr double kMaxRideSeconds = 4 * 3600;
inline constexpr uint64_t kMaxRideFrames = 4 * 3600 * 144;
// The most outside events one frame holds, and the longest text a file holds (an event, a stored
// entry's key or value).
inline constexpr size_t kMaxFrameEvents = 255;
inline constexpr size_t kMaxRideTextBytes = 1u << 20;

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
    float dt = 0;  // the frame's real time in seconds
    engine::InputFrame input;
    engine::Vec2 uiScreen{1280, 720};  // the UI's screen in pixels (clicks are placed on it)
    // What reached the game from outside its input before this frame or during its ad tick
    // (ride_events.h: console commands, ad network outcomes), in order.
    std::vector<std::string> events;
  };
  uint64_t frameCount = 0;
  std::string frames;  // the frames as encoded, checked by DecodeRide; read them with RideFrames
};

// The frames of a decoded ride, one after another.
class RideFrames {
 public:
  explicit RideFrames(const RideFile& ride);
  // The next frame, or null after the last one.
  const RideFile::Frame* Next();
  uint64_t done() const { return done_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  uint64_t count_, done_ = 0;
  RideFile::Frame frame_;
};

// The seed of frame `index` of a ride seeded with `seed` (a SplitMix64 step).
uint64_t FrameSeed(uint64_t seed, uint64_t index);

// Writes frames one by one into the compact form; Bytes() is the file so far.
class RideEncoder {
 public:
  void Begin(const RideFile& header);  // seed, scene and prefs; frames and outcome come later
  // Whether one more frame of `dt` seconds stays within the longest ride a file holds.
  bool Fits(float dt) const;
  // Events beyond what a frame holds (kMaxFrameEvents, kMaxRideTextBytes) are left out.
  void Add(float dt, const engine::InputFrame& input, engine::Vec2 uiScreen = {1280, 720},
           const std::vector<std::string>& events = {});
  // The whole file: the header, the frames, the outcome, then the checksum.
  std::string Finish(const RideOutcome& outcome) const;
  size_t frameCount() const { return frames_; }
  size_t frameBytes() const { return body_.size(); }

 private:
  std::string head_, body_;
  float dt_ = -1;
  engine::InputFrame last_;
  engine::Vec2 uiScreen_{1280, 720};
  size_t frames_ = 0;
  double seconds_ = 0;
};

// Reads a file written by RideEncoder; nullopt with `error` for a damaged, foreign or
// over-long file. Every frame is checked here, so RideFrames reads them without failing.
std::optional<RideFile> DecodeRide(std::string bytes, std::string& error);
std::optional<RideFile> ReadRide(const std::filesystem::path& file, std::string& error);
// The checksum a file ends with: of every byte before it.
uint64_t RideChecksum(std::string_view bytes);

}  // namespace game::desktop
