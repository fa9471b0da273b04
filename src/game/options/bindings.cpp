/*
 * Maps each ride control to two key slots, answers whether a control is held or pressed, and turns
 * the mapping into captions, help text and a saved string. Changes made through Assign are checked
 * there for reserved and doubly used keys, and Parse sends each key it reads through Assign, so
 * loaded text meets the same rules as a key picked one at a time. Errors come back as text, with
 * an empty string meaning success.
 */
#include "game/options/bindings.h"

#include <vector>

#include "engine/input/input.h"
#include "game/texts/texts.h"

namespace game::options {

using engine::Key;

namespace {

// Indexed by RideControl, so the order must match that enum. The names are also the saved form and
// the end of the "control." text keys; renaming one makes Parse refuse strings saved under the old
// name.
constexpr std::string_view kNames[kRideControls] = {"Throttle",  "Brake", "SteerLeft", "SteerRight",
                                                    "HandBrake", "Boost", "Camera",    "Reset"};

// Keys that keep their own job, with the text key of that job.
struct Reserved {
  Key key;
  const char* job;
};
// Assign refuses these for every control and names the job in its message.
constexpr Reserved kReserved[] = {
    {Key::Escape, "job.back"},
    {Key::F1, "job.help"},
    {Key::F12, "job.photo"},
};

std::vector<std::string_view> Split(std::string_view s, char by) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // Runs one step past the end so the last piece is emitted too. Empty pieces are kept: "a,,b"
  // gives three, and a trailing separator adds an empty one. The pieces are views into `s` and
  // must not outlive its characters.
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == by) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

}  // namespace

std::string_view ControlName(RideControl c) {
  int i = static_cast<int>(c);
  return i >= 0 && i < kRideControls ? kNames[i] : "None";
}

std::string ControlCaption(RideControl c) { return texts::Get("control." + std::string(ControlName(c))); }

std::string KeyCaption(Key k) {
  if (k == Key::None) return "-";
  std::string name(engine::Keys::Name(k));
  std::string text = texts::Get("key." + name);
  // Getting the lookup key itself back is taken to mean there is no text for it, and the engine's
  // key name is used instead; "Alpha1" is then shortened to "1".
  if (text != "key." + name) return text;
  if (name.starts_with("Alpha")) return name.substr(5);
  return name;
}

Bindings Bindings::Defaults() {
  Bindings b;
  b.keys[int(RideControl::Throttle)] = {Key::W, Key::UpArrow};
  b.keys[int(RideControl::Brake)] = {Key::S, Key::DownArrow};
  b.keys[int(RideControl::SteerLeft)] = {Key::A, Key::LeftArrow};
  b.keys[int(RideControl::SteerRight)] = {Key::D, Key::RightArrow};
  b.keys[int(RideControl::HandBrake)] = {Key::Space, Key::None};
  b.keys[int(RideControl::Boost)] = {Key::LeftShift, Key::RightShift};
  b.keys[int(RideControl::Camera)] = {Key::C, Key::None};
  b.keys[int(RideControl::Reset)] = {Key::R, Key::None};
  return b;
}

bool Bindings::Held(RideControl c) const {
  // Either slot is enough; an empty slot is skipped so that Key::None is never asked of the input.
  for (Key k : keys[int(c)])
    if (k != Key::None && engine::Input::GetKey(k)) return true;
  return false;
}

bool Bindings::Down(RideControl c) const {
  for (Key k : keys[int(c)])
    if (k != Key::None && engine::Input::GetKeyDown(k)) return true;
  return false;
}

// Returns the reason for a refusal, or an empty string once the key is stored. A refusal leaves
// the bindings as they were.
std::string Bindings::Assign(RideControl c, int slot, Key key) {
  if (int(c) < 0 || int(c) >= kRideControls || slot < 0 || slot >= kKeysPerControl)
    return texts::Get("options.noSuchControl");
  if (key == Key::None) {
    // The first slot must keep a key, so a control cannot be left without one; only the second may
    // be cleared.
    if (slot == 0) return texts::Get("options.keyNeeded", {ControlCaption(c)});
    keys[int(c)][slot] = Key::None;
    return {};
  }
  for (const Reserved& r : kReserved)
    if (r.key == key) return texts::Get("options.keyReserved", {KeyCaption(key), texts::Get(r.job)});
  // Searches both slots of every control except the slot being set. Setting a slot to the key it
  // already holds therefore succeeds, while using one key in both slots of a control is refused.
  for (int other = 0; other < kRideControls; ++other)
    for (int s = 0; s < kKeysPerControl; ++s)
      if (keys[other][s] == key && !(other == int(c) && s == slot))
        return texts::Get("options.keyTaken", {KeyCaption(key), ControlCaption(RideControl(other))});
  keys[int(c)][slot] = key;
  return {};
}

std::string Bindings::Caption(RideControl c) const {
  std::string out = KeyCaption(at(c, 0));
  if (at(c, 1) != Key::None) out += " / " + KeyCaption(at(c, 1));
  return out;
}

// Writes entries of the form Throttle=K1,K2;Brake=K3,K4 in control order, with no trailing
// semicolon, since Parse would read one as an entry without "=".
std::string Bindings::Serialize() const {
  std::string out;
  for (int c = 0; c < kRideControls; ++c) {
    if (c) out += ';';
    out += std::string(kNames[c]) + "=" + std::string(engine::Keys::Name(keys[c][0])) + "," +
           std::string(engine::Keys::Name(keys[c][1]));
  }
  return out;
}

std::optional<Bindings> Bindings::Parse(std::string_view text, std::string& error) {
  Bindings b;
  // Starts from blank slots so that Assign finds clashes only between keys in the text, not with
  // keys preset in `b`.
  for (auto& k : b.keys) k = {Key::None, Key::None};
  std::array<bool, kRideControls> seen{};
  auto fail = [&](std::string why) {
    error = std::move(why);
    return std::nullopt;
  };
  for (std::string_view entry : Split(text, ';')) {
    auto eq = entry.find('=');
    if (eq == std::string_view::npos)
      return fail("expected CONTROL=KEY,KEY in \"" + std::string(entry) + "\"");
    std::string name(entry.substr(0, eq));
    int c = 0;
    while (c < kRideControls && kNames[c] != name) ++c;
    if (c == kRideControls) return fail("unknown control \"" + name + "\"");
    if (seen[c]) return fail(name + " is bound twice");
    seen[c] = true;
    auto parts = Split(entry.substr(eq + 1), ',');
    if (parts.size() != kKeysPerControl) return fail("expected two keys for " + name);
    for (int s = 0; s < kKeysPerControl; ++s) {
      Key k = engine::Keys::FromName(parts[s]);
      // Key::None stands for both an unknown name and an intended blank, so the spelling decides
      // which it is.
      if (k == Key::None && parts[s] != "None")
        return fail("unknown key \"" + std::string(parts[s]) + "\" for " + name);
      if (std::string why = b.Assign(RideControl(c), s, k); !why.empty()) return fail(name + ": " + why);
    }
  }
  // Each control must appear, in any order; a partial string is refused, not filled up from the
  // defaults.
  for (int c = 0; c < kRideControls; ++c)
    if (!seen[c]) return fail(std::string("no keys for ") + std::string(kNames[c]));
  return b;
}

std::string GamepadHelp() { return texts::Get("help.gamepad"); }

// Captions are built from the bindings passed in, so the help shows reassigned keys.
std::string HelpText(const Bindings& b) {
  auto line = [&](RideControl c) { return b.Caption(c) + ": " + ControlCaption(c); };
  std::string out;
  out += line(RideControl::Throttle) + "      " + line(RideControl::Brake) + "\n";
  out += line(RideControl::SteerLeft) + "      " + line(RideControl::SteerRight) + "\n";
  out += line(RideControl::HandBrake) + "      " + line(RideControl::Boost) + "\n";
  out += line(RideControl::Camera) + "      " + line(RideControl::Reset) + "      " +
         texts::Get("help.escape") + "\n";
  out += GamepadHelp() + "\n";
  out += texts::Get("help.close");
  return out;
}

}  // namespace game::options
