// Key bindings of the ride's controls: two keys each, remappable, one key for one control. The
// keys Escape (back), F1 (the list of keys) and F12 (photos) keep their jobs. Gamepads use fixed
// bindings (GamepadHelp).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/key.h"

namespace game::options {

enum class RideControl : int {
  Throttle,
  Brake,
  SteerLeft,
  SteerRight,
  HandBrake,
  Boost,
  Camera,
  Reset,
  Count
};
inline constexpr int kRideControls = static_cast<int>(RideControl::Count);
inline constexpr int kKeysPerControl = 2;

// The name kept in the store ("Throttle", "SteerLeft"...).
std::string_view ControlName(RideControl c);
// The name the player reads, from the texts ("Throttle", "Steer left"...).
std::string ControlCaption(RideControl c);
// A key as the player reads it ("W", "Up", "Left Shift", "-" for none).
std::string KeyCaption(engine::Key k);

struct Bindings {
  std::array<std::array<engine::Key, kKeysPerControl>, kRideControls> keys{};

  static Bindings Defaults();
  engine::Key at(RideControl c, int slot) const { return keys[int(c)][slot]; }
  bool Held(RideControl c) const;  // either key held this frame
  bool Down(RideControl c) const;  // either key went down this frame
  // Puts `key` in slot 0 or 1 of `c` (Key::None clears a second key). Empty when done, else the
  // reason it was refused and nothing changed: the key does another job, or the control would
  // be left without a key.
  std::string Assign(RideControl c, int slot, engine::Key key);
  // "W / Up"
  std::string Caption(RideControl c) const;
  // "Throttle=W,UpArrow;Brake=S,DownArrow;..." and back; a broken text is an error and leaves
  // nothing half read.
  std::string Serialize() const;
  static std::optional<Bindings> Parse(std::string_view text, std::string& error);
  bool operator==(const Bindings&) const = default;
};

// The gamepad's fixed bindings, for the list of keys.
std::string GamepadHelp();
// The whole list of keys shown by F1, for these bindings.
std::string HelpText(const Bindings& b);

}  // namespace game::options
