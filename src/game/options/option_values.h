// The player's options: what they are, where the store keeps them (keys of their own), and how
// they take effect. Every change is written and flushed at once, one key at a time, so a crash
// keeps either the old value or the new one, never half a change.
#pragma once

#include <array>
#include <string>

#include "game/options/bindings.h"

namespace engine {
class Engine;
}

namespace game::options {

namespace OptionKeys {
inline constexpr const char* Quality = "options.quality";             // engine quality level 1..4
inline constexpr const char* MasterVolume = "options.volume.master";  // 0..1
inline constexpr const char* MusicVolume = "options.volume.music";
inline constexpr const char* EffectsVolume = "options.volume.effects";
inline constexpr const char* Fullscreen = "options.fullscreen";  // 0 window, 1 fullscreen
inline constexpr const char* Resolution = "options.resolution";  // index into kResolutions
inline constexpr const char* UiScale = "options.uiScale";        // 0.75..1.5
inline constexpr const char* Steering = "options.steering";      // 0 keys, 1 mouse tilt
inline constexpr const char* Bindings = "options.bindings";      // Bindings::Serialize()
inline constexpr const char* Ghost = "options.ghost";  // 1 the record run's ghost rides along, 0 not
inline constexpr const char* OnScreenControls = "options.onScreenControls";  // OnScreenMode
inline constexpr const char* Traffic = "options.traffic";    // vehicles in a ride, one of kTrafficDensities
inline constexpr const char* Language = "options.language";  // a file of content/texts/: "en"
}  // namespace OptionKeys

struct Resolution {
  int width, height;
};
inline constexpr std::array<Resolution, 5> kResolutions = {
    {{1024, 576}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}};
inline constexpr float kMinUiScale = 0.75f, kMaxUiScale = 1.5f;

enum class Steering : int { Keys = 0, MouseTilt = 1 };
// The ride's touch controls: shown while the mouse or touch drives (Auto), or always, or never.
enum class OnScreenMode : int { Auto = 0, Always = 1, Never = 2 };

// Traffic density: vehicles on a ride's lanes. The first is the usual traffic; beyond it the extra
// vehicles are kept near the rider.
inline constexpr std::array<int, 4> kTrafficDensities = {15, 40, 80, 150};

struct OptionValues {
  int quality = 4;
  float masterVolume = 1, musicVolume = 1, effectsVolume = 1;
  bool fullscreen = false;
  int resolution = 1;
  float uiScale = 1;
  Steering steering = Steering::Keys;
  Bindings bindings = Bindings::Defaults();
  bool ghost = true;
  int traffic = kTrafficDensities[0];
  std::string language = "en";
  OnScreenMode onScreen = OnScreenMode::Auto;
  bool operator==(const OptionValues&) const = default;
};

// The window size `step` entries of kResolutions away from `index` among those that fit a display
// of usableWidth x usableHeight (0 or less: any size fits); the smallest always fits.
int StepResolution(int index, int step, int usableWidth, int usableHeight);

// The options in force.
OptionValues& Current();
// Reads every option from the store; a value out of range or unreadable is logged and the
// default stands (the quality level defaults to the engine's level of now).
OptionValues Load();
// Writes the options that differ from `before` and flushes the store.
void Save(const OptionValues& now, const OptionValues& before);
// Makes `o` the options in force and applies what changed: quality, volumes, the window, the
// language of every text, and (read where they are used) UI scale, steering and keys. `engine`
// may be null (no window). With `window` the window is set as the options say even where nothing
// changed (start-up).
void Apply(const OptionValues& o, engine::Engine* engine, bool window = false);
// The level the mixer plays sounds at: master x effects; and the music's: master x music.
float PlayerSoundLevel(const OptionValues& o);
float PlayerMusicLevel(const OptionValues& o);

}  // namespace game::options
