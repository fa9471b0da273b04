// InputFrame: everything Input reads back during one frame, as a plain value. Recordings keep
// one per frame and a replay hands them back, so the game sees exactly what it saw then.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine {

struct InputFrame {
  std::array<uint64_t, 2> keys{};  // held keys, bit per Key
  uint32_t mouse = 0;              // held mouse buttons, bit per button
  uint32_t pad = 0;                // held gamepad buttons, bit per GamepadButton
  std::array<float, 6> axes{};     // GamepadAxis order
  Vec2 mousePosition{0};
  Vec2 screen{1280, 720};  // the window size pointer positions are measured in
  struct Pointer {
    int id;
    bool down;
    Vec2 position;
    bool operator==(const Pointer&) const = default;
  };
  std::vector<Pointer> pointerEvents;  // this frame's presses and releases, in order
  struct Finger {
    int id;
    Vec2 position;
    bool operator==(const Finger&) const = default;
  };
  std::vector<Finger> touches;
  bool padConnected = false;
  bool focusLost = false;
  std::optional<float> tiltOverride;
  std::optional<Vec3> accelerometer;  // m/s^2, when the device has one

  bool KeyHeld(Key k) const { return (keys[int(k) / 64] >> (int(k) % 64)) & 1; }
  void SetKey(Key k, bool held) {
    uint64_t bit = uint64_t{1} << (int(k) % 64);
    keys[int(k) / 64] = held ? keys[int(k) / 64] | bit : keys[int(k) / 64] & ~bit;
  }
  bool operator==(const InputFrame&) const = default;
};
static_assert(static_cast<int>(Key::Count) <= 128, "InputFrame keeps 128 key bits");

}  // namespace engine
