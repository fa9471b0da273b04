/*
 * Moves the options between the store, one in-memory copy and the engine. Load builds a fresh
 * OptionValues and checks each entry by itself, so a bad one costs only its own default; it does
 * not touch Current(). A change goes through Save, which compares it with the old values to decide
 * what to write, and through Apply, which replaces Current() and then brings the engine into line.
 * A caller must copy the old values before Apply runs, because they are gone afterwards.
 */
#include "game/options/option_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_listener.h"
#include "engine/audio/music.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/store/prefs.h"
#include "game/texts/localized_text.h"
#include "game/texts/texts.h"

namespace game::options {

namespace Prefs = engine::Prefs;

namespace {

void Warn(const char* key, const std::string& why) {
  engine::Log::Warning(std::string("Options: ") + key + ": " + why + "; the default stands");
}

// A missing key gives the fallback silently; a stored value outside lo..hi (both ends allowed) is
// logged first. It is rejected, not clamped: a stored resolution of 7 gives the default index 1,
// not the last index 4.
int IntIn(const char* key, int lo, int hi, int fallback) {
  if (!Prefs::HasKey(key)) return fallback;
  int v = Prefs::GetInt(key, fallback);
  if (v < lo || v > hi) {
    Warn(key, std::to_string(v) + " is out of range");
    return fallback;
  }
  return v;
}

float FloatIn(const char* key, float lo, float hi, float fallback) {
  if (!Prefs::HasKey(key)) return fallback;
  float v = Prefs::GetFloat(key, std::nanf(""));
  // The test is negated because NaN compares false with everything: "v < lo || v > hi" would let
  // the NaN fallback through as a valid volume or scale.
  if (!(v >= lo && v <= hi)) {
    Warn(key, "not a number in range");
    return fallback;
  }
  return v;
}

}  // namespace

// Built with the defaults on the first call. The reference is to the live object, so a caller that
// needs the old values later has to copy it.
OptionValues& Current() {
  static OptionValues o;
  return o;
}

OptionValues Load() {
  OptionValues o;
  o.quality = IntIn(OptionKeys::Quality, engine::QualitySettings::kLowest, engine::QualitySettings::kHighest,
                    engine::QualitySettings::GetQualityLevel());
  o.masterVolume = FloatIn(OptionKeys::MasterVolume, 0, 1, 1);
  o.musicVolume = FloatIn(OptionKeys::MusicVolume, 0, 1, 1);
  o.effectsVolume = FloatIn(OptionKeys::EffectsVolume, 0, 1, 1);
  o.fullscreen = IntIn(OptionKeys::Fullscreen, 0, 1, 0) == 1;
  o.resolution = IntIn(OptionKeys::Resolution, 0, int(kResolutions.size()) - 1, 1);
  o.uiScale = FloatIn(OptionKeys::UiScale, kMinUiScale, kMaxUiScale, 1);
  o.steering = Steering(IntIn(OptionKeys::Steering, 0, 1, 0));
  o.ghost = IntIn(OptionKeys::Ghost, 0, 1, 1) == 1;
  o.traffic = IntIn(OptionKeys::Traffic, kTrafficDensities.front(), kTrafficDensities.back(), o.traffic);
  // The range check alone accepts values between the steps: 60 lies within 15..150 but is no
  // density, so it is logged and becomes 15.
  if (std::find(kTrafficDensities.begin(), kTrafficDensities.end(), o.traffic) == kTrafficDensities.end()) {
    Warn(OptionKeys::Traffic, std::to_string(o.traffic) + " is not one of the densities");
    o.traffic = kTrafficDensities[0];
  }
  if (Prefs::HasKey(OptionKeys::Language)) {
    const std::string language = Prefs::GetString(OptionKeys::Language);
    if (std::find(texts::kLanguages.begin(), texts::kLanguages.end(), language) != texts::kLanguages.end())
      o.language = language;
    else
      Warn(OptionKeys::Language, "\"" + language + "\" is not a language of the game");
  }
  o.onScreen = OnScreenMode(IntIn(OptionKeys::OnScreenControls, 0, 2, 0));
  if (Prefs::HasKey(OptionKeys::Bindings)) {
    std::string error;
    if (auto b = Bindings::Parse(Prefs::GetString(OptionKeys::Bindings), error))
      o.bindings = *b;
    else
      Warn(OptionKeys::Bindings, error);
  }
  return o;
}

// An option is also written when its key is not in the store yet. The first Save therefore stores
// every option, and from then on HasKey is true even for those the player never touched.
void Save(const OptionValues& now, const OptionValues& before) {
  bool changed = false;
  auto putInt = [&](const char* key, int a, int b) {
    if (a == b && Prefs::HasKey(key)) return;
    Prefs::SetInt(key, a);
    changed = true;
  };
  auto putFloat = [&](const char* key, float a, float b) {
    if (a == b && Prefs::HasKey(key)) return;
    Prefs::SetFloat(key, a);
    changed = true;
  };
  putInt(OptionKeys::Quality, now.quality, before.quality);
  putFloat(OptionKeys::MasterVolume, now.masterVolume, before.masterVolume);
  putFloat(OptionKeys::MusicVolume, now.musicVolume, before.musicVolume);
  putFloat(OptionKeys::EffectsVolume, now.effectsVolume, before.effectsVolume);
  putInt(OptionKeys::Fullscreen, now.fullscreen ? 1 : 0, before.fullscreen ? 1 : 0);
  putInt(OptionKeys::Resolution, now.resolution, before.resolution);
  putFloat(OptionKeys::UiScale, now.uiScale, before.uiScale);
  putInt(OptionKeys::Steering, int(now.steering), int(before.steering));
  putInt(OptionKeys::Ghost, now.ghost ? 1 : 0, before.ghost ? 1 : 0);
  putInt(OptionKeys::Traffic, now.traffic, before.traffic);
  if (now.language != before.language || !Prefs::HasKey(OptionKeys::Language)) {
    Prefs::SetString(OptionKeys::Language, now.language);
    changed = true;
  }
  putInt(OptionKeys::OnScreenControls, int(now.onScreen), int(before.onScreen));
  if (!(now.bindings == before.bindings) || !Prefs::HasKey(OptionKeys::Bindings)) {
    Prefs::SetString(OptionKeys::Bindings, now.bindings.Serialize());
    changed = true;
  }
  if (changed) Prefs::Save();  // durable now: a crash later keeps the change
}

int StepResolution(int index, int step, int usableWidth, int usableHeight) {
  // Entry 0 counts as fitting whatever the display, so there is a result even when no size really
  // fits.
  const auto fits = [&](int i) {
    const Resolution r = kResolutions[size_t(i)];
    return i == 0 || usableWidth <= 0 || usableHeight <= 0 ||
           (r.width <= usableWidth && r.height <= usableHeight);
  };
  const int last = int(kResolutions.size()) - 1;
  int at = std::clamp(index, 0, last);
  while (at > 0 && !fits(at)) --at;  // a stored size the display cannot hold steps down first
  // Each round moves to the next size that fits; sizes that do not fit are passed over without
  // using up a step. Running off either end keeps the last good index. On a 1366 x 768 display,
  // index 3 with step +1 first drops to 1 (1280 x 720), finds nothing larger that fits, and
  // returns 1.
  for (int moved = 0; moved < std::abs(step); ++moved) {
    int next = at + (step > 0 ? 1 : -1);
    while (next >= 0 && next <= last && !fits(next)) next += step > 0 ? 1 : -1;
    if (next < 0 || next > last) break;
    at = next;
  }
  return at;
}

float PlayerSoundLevel(const OptionValues& o) { return o.masterVolume * o.effectsVolume; }
float PlayerMusicLevel(const OptionValues& o) { return o.masterVolume * o.musicVolume; }

void Apply(const OptionValues& o, engine::Engine* engine, bool window) {
  // A copy, since the next line overwrites what Current() refers to and the window steps below
  // still compare with the old values.
  const OptionValues before = Current();
  Current() = o;
  if (engine::QualitySettings::GetQualityLevel() != o.quality)
    engine::QualitySettings::SetQualityLevel(o.quality);
  engine::AudioListener::SetPlayerLevel(PlayerSoundLevel(o));
  if (o.language != texts::Language() && texts::SetLanguage(o.language) && engine)
    LocalizedText::ApplyAll(*engine);
  engine::Music::SetLevel(PlayerMusicLevel(o));
  engine::RenderSystem* render = engine ? engine->GetSystem<engine::RenderSystem>() : nullptr;
  engine::Window* w = render ? render->window() : nullptr;
  // Quality, volumes and language are already in force here; without a window just the steps below
  // are skipped.
  if (!w) return;
  if (window || o.fullscreen != before.fullscreen) {
    if (w->fullscreen() != o.fullscreen) w->SetFullscreen(o.fullscreen);
  }
  // The size is set in window mode only. Leaving fullscreen counts as a reason by itself, so a
  // resolution picked while in fullscreen takes effect at that moment.
  if ((window || o.resolution != before.resolution || o.fullscreen != before.fullscreen) && !o.fullscreen) {
    const Resolution r = kResolutions[size_t(o.resolution)];
    if (w->width() != r.width || w->height() != r.height) w->SetSize(r.width, r.height);
  }
}

}  // namespace game::options
